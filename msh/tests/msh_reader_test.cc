#include <gtest/gtest.h>

#include "tessaly/msh/msh_reader.h"

TEST(Msh, Placeholder) {
  EXPECT_FALSE(tessaly::parse_msh("").ok());
}
