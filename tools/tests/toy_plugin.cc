// A toy geometry plug-in for the command-line host's tests. Built in four variants:
// TOY_VARIANT_good (a proper plug-in), TOY_VARIANT_wrong_version (reports release 18.5),
// TOY_VARIANT_no_version (no HoudiniDSOVersion) and TOY_VARIANT_no_entry (no newGeometryIO).
//
// Its translator reads ".toy" text files, one item per line:
//   p X Y Z                       a point
//   t A B C D                     a tetrahedron (point numbers from the file's first point)
//   c N I1 .. IN / o N I1 .. IN   a closed / open polygon
//   a OWNER NAME STORAGE SIZE     an attribute (owner point|vertex|primitive, storage as named
//                                 by GAstorage)
//   error TEXT / warning TEXT     puts TEXT on the host's error manager as an error / warning
//   fail                          the load reports failure
//   throw                         the load throws std::runtime_error
// Points are added first, then all tetrahedra in one block, then the polygons in file order.

#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GEO/GEO_PrimPoly.h"
#include "GEO/GEO_PrimTetrahedron.h"
#include "GU/GU_Detail.h"
#include "UT/UT_ErrorManager.h"
#include "UT/UT_IOTable.h"
#include "UT/UT_String.h"
#include "UT/UT_WorkBuffer.h"

#if defined(TOY_VARIANT_good) || defined(TOY_VARIANT_no_entry)
#include "UT/UT_DSOVersion.h"
#elif defined(TOY_VARIANT_wrong_version)
extern "C" SYS_VISIBILITY_EXPORT void HoudiniDSOVersion(const char** version) {
  *version = "18.5";
}
#endif

namespace {

struct Polygon {
  bool closed;
  std::vector<int> points;
};

struct Attrib {
  GA_AttributeOwner owner;
  std::string name;
  GA_Storage storage;
  int tuple_size;
};

bool parse_storage(const std::string& name, GA_Storage& storage) {
  for (int s = GA_STORE_BOOL; s <= GA_STORE_STRING; ++s) {
    if (name == GAstorage(static_cast<GA_Storage>(s))) {
      storage = static_cast<GA_Storage>(s);
      return true;
    }
  }
  return false;
}

bool parse_owner(const std::string& name, GA_AttributeOwner& owner) {
  const char* names[] = {"vertex", "point", "primitive", "detail"};
  for (int o = 0; o < 4; ++o) {
    if (name == names[o]) {
      owner = static_cast<GA_AttributeOwner>(o);
      return true;
    }
  }
  return false;
}

class ToyTranslator : public GEO_IOTranslator {
 public:
  GEO_IOTranslator* duplicate() const override { return new ToyTranslator(*this); }
  const char* formatName() const override { return "Toy format"; }
  int checkExtension(const char* name) override {
    const UT_String text(name);
    const char* extension = text.fileExtension();
    return extension && std::strcmp(extension, ".toy") == 0;
  }
  int checkMagicNumber(unsigned) override { return 0; }
  GA_Detail::IOStatus fileSave(const GEO_Detail*, std::ostream&) override { return false; }

  GA_Detail::IOStatus fileLoad(GEO_Detail* gdp, UT_IStream& is, bool) override {
    if (!gdp) {
      return false;
    }
    // getAll answers false for an empty file, an empty load here; a read that failed (part
    // way too) is no load.
    UT_WorkBuffer buffer;
    static_cast<void>(is.getAll(buffer));
    if (is.isError()) {
      return false;
    }
    std::vector<UT_Vector3D> points;
    std::vector<int> tets;
    std::vector<Polygon> polygons;
    std::vector<Attrib> attribs;
    std::istringstream lines(buffer.toStdString());
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream in(line);
      std::string kind;
      if (!(in >> kind) || kind[0] == '#') {
        continue;
      }
      if (kind == "error" || kind == "warning") {
        std::string text;
        std::getline(in >> std::ws, text);
        UT_ErrorManager* manager = UTgetErrorManager();
        if (kind == "error") {
          manager->commonError(UT_ERROR_JUST_STRING, text.c_str());
        } else {
          manager->commonWarning(UT_ERROR_JUST_STRING, text.c_str());
        }
        continue;
      }
      if (kind == "fail") {
        return false;
      }
      if (kind == "throw") {
        throw std::runtime_error("toy loader gave up");
      }
      if (kind == "p") {
        double x, y, z;
        if (!(in >> x >> y >> z)) {
          return false;
        }
        points.emplace_back(x, y, z);
      } else if (kind == "t") {
        for (int k = 0; k < 4; ++k) {
          int number;
          if (!(in >> number)) {
            return false;
          }
          tets.push_back(number);
        }
      } else if (kind == "c" || kind == "o") {
        Polygon polygon{kind == "c", {}};
        int n;
        if (!(in >> n) || n < 0) {
          return false;
        }
        for (int k = 0; k < n; ++k) {
          int number;
          if (!(in >> number)) {
            return false;
          }
          polygon.points.push_back(number);
        }
        polygons.push_back(polygon);
      } else if (kind == "a") {
        Attrib attrib;
        std::string owner, storage;
        if (!(in >> owner >> attrib.name >> storage >> attrib.tuple_size) ||
            !parse_owner(owner, attrib.owner) || !parse_storage(storage, attrib.storage)) {
          return false;
        }
        attribs.push_back(attrib);
      } else {
        return false;
      }
    }

    const GA_Offset start = gdp->appendPointBlock(static_cast<GA_Size>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
      gdp->setPos3(start + static_cast<GA_Size>(i), points[i]);
    }
    const GA_Size npoints = static_cast<GA_Size>(points.size());
    GEO_PrimTetrahedron::buildBlock(gdp, start, npoints, static_cast<GA_Size>(tets.size() / 4),
                                    tets.data());
    for (const Polygon& polygon : polygons) {
      GEO_PolyCounts sizes;
      sizes.append(static_cast<GA_Size>(polygon.points.size()));
      GEO_PrimPoly::buildBlock(gdp, start, npoints, sizes, polygon.points.data(), polygon.closed);
    }
    for (const Attrib& attrib : attribs) {
      if (!gdp->addTuple(attrib.storage, attrib.owner, attrib.name, attrib.tuple_size)) {
        return false;
      }
    }
    return true;
  }
};

}  // namespace

#if !defined(TOY_VARIANT_no_entry)
void newGeometryIO(void*) {
  GU_Detail::registerIOTranslator(new ToyTranslator);
  UT_ExtensionList* extensions = UTgetGeoExtensions();
  if (!extensions->findExtension("toy")) {
    extensions->addExtension("toy");
  }
}
#endif
