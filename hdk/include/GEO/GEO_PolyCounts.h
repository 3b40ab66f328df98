// GEO_PolyCounts: the polygon size list that the polygon block builders take.
#pragma once

#include "GA/GA_PolyCounts.h"

class GEO_PolyCounts : public GA_PolyCounts {};
