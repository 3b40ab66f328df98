#include "GEO_Tessaly.h"

#include <cstring>
#include <string>
#include <string_view>

#include "GU/GU_Detail.h"
#include "UT/UT_DSOVersion.h"
#include "UT/UT_ErrorManager.h"
#include "UT/UT_IOTable.h"
#include "UT/UT_IStream.h"
#include "UT/UT_String.h"
#include "UT/UT_WorkBuffer.h"
#include "tessaly/plugin/msh_load.h"

GEO_Tessaly::GEO_Tessaly(const GEO_Tessaly&) : GEO_IOTranslator() {}

GEO_Tessaly::~GEO_Tessaly() = default;

GEO_IOTranslator* GEO_Tessaly::duplicate() const {
  return new GEO_Tessaly(*this);
}

const char* GEO_Tessaly::formatName() const {
  return "MSH format";
}

int GEO_Tessaly::checkExtension(const char* name) {
  const UT_String file_name(name);
  const char* extension = file_name.fileExtension();
  return extension != nullptr && std::strcmp(extension, ".msh") == 0 ? 1 : 0;
}

int GEO_Tessaly::checkMagicNumber(unsigned) {
  return 0;
}

GA_Detail::IOStatus GEO_Tessaly::fileLoad(GEO_Detail* gdp, UT_IStream& is, bool) {
  if (gdp == nullptr) {
    return GA_Detail::IOStatus(true);
  }
  // The host's getAll answers whether it read anything, also after a read that failed part
  // way: only the stream's error state tells that the bytes are not the whole file.
  UT_WorkBuffer bytes;
  const bool read = is.getAll(bytes);
  if (is.isError()) {
    const std::string message = "the file could not be read: reading failed after " +
                                std::to_string(bytes.length()) + " bytes";
    UTgetErrorManager()->commonError(UT_ERROR_JUST_STRING, message.c_str());
    return GA_Detail::IOStatus(false);
  }
  if (!read || bytes.length() == 0) {
    UTgetErrorManager()->commonError(UT_ERROR_JUST_STRING, "the file is empty");
    return GA_Detail::IOStatus(false);
  }
  const std::string_view view(bytes.buffer(), static_cast<std::size_t>(bytes.length()));
  return GA_Detail::IOStatus(tessaly::load_msh_into_detail(*gdp, view));
}

GA_Detail::IOStatus GEO_Tessaly::fileSave(const GEO_Detail*, std::ostream&) {
  return GA_Detail::IOStatus(false);
}

// Registers one translator, which the host owns from here on, and offers the extension.
extern "C" void newGeometryIO(void*) {
  GU_Detail::registerIOTranslator(new GEO_Tessaly());
  UT_ExtensionList* extensions = UTgetGeoExtensions();
  if (extensions->findExtension("msh") == 0) {
    extensions->addExtension("msh");
  }
}
