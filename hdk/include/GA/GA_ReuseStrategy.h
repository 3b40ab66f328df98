// GA_ReuseStrategy: what GEO_Detail::addTuple does when the owner already has an attribute of
// the requested name in the requested scope.
//
// The existing attribute is checked against the request in four respects: attribute type
// (numeric or string), storage, tuple size and options. When every check accepts it, it is
// handed back (after the changes that a PROMOTE or GROW strategy asks for). When a check
// refuses it, the failure strategy decides. The position attribute P is never destroyed: where
// the failure strategy would destroy or replace it, addTuple hands back null and P stays.
//
// The defaults (constructor order failure, type, storage, tuple size, options: 3, 1, 3, 2, 3)
// are the host's: an attribute of the other type (numeric or string) is replaced; otherwise the
// existing attribute is handed back with the wider storage and the larger tuple size of the two
// (a narrower or shorter one is widened or grown in place, keeping its values). A caller must
// write only into what addTuple returned, after checking its type and component count.
#pragma once

class GA_ReuseStrategy {
 public:
  // What happens when a check refuses the existing attribute.
  enum FailureStrategy {
    FAIL_NULL = 0,      // hand back null; the existing attribute stays
    FAIL_EXISTING = 1,  // hand back the existing attribute unchanged all the same
    FAIL_DESTROY = 2,   // destroy the existing attribute and hand back null
    FAIL_REPLACE = 3,   // destroy the existing attribute and create the requested one
  };
  // Whether the attribute type must match.
  enum TypeStrategy {
    TYPE_ANY = 0,    // any type is accepted
    TYPE_MATCH = 1,  // the type must be the requested one
  };
  // Which existing storage is accepted for the requested one.
  enum StorageStrategy {
    STORAGE_MATCH = 0,  // only the same storage
    STORAGE_CLASS = 1,  // any storage of the same class (integer or real)
    STORAGE_ANY = 2,    // any storage, kept as it is
    // Any storage; the wider of the two is kept, a narrower existing one widened in place. Within
    // one class the wider is the one of more bytes; where one of the two is real, it is a real
    // storage as wide as the wider of the two (the stand-in's reading of the host's rule).
    STORAGE_PROMOTE = 3,
  };
  // Which existing tuple size is accepted for the requested one.
  enum TupleSizeStrategy {
    TUPLE_MATCH = 0,     // only the same size
    TUPLE_AT_LEAST = 1,  // the same size or a larger one
    TUPLE_GROW = 2,      // any size; a smaller one grows in place to the request
    TUPLE_ANY = 3,       // any size, kept as it is
  };
  // How the options of the request meet the existing ones. The stand-in keeps no attribute
  // options, so every options strategy accepts the existing attribute.
  enum OptionsStrategy {
    OPTIONS_MATCH = 0,
    OPTIONS_MERGE = 1,
    OPTIONS_REPLACE = 2,
    OPTIONS_KEEP = 3,
  };

  GA_ReuseStrategy(FailureStrategy failure = FAIL_REPLACE, TypeStrategy type = TYPE_MATCH,
                   StorageStrategy storage = STORAGE_PROMOTE,
                   TupleSizeStrategy tuple_size = TUPLE_GROW,
                   OptionsStrategy options = OPTIONS_KEEP) noexcept
      : myFailure(failure),
        myType(type),
        myStorage(storage),
        myTupleSize(tuple_size),
        myOptions(options) {}

  FailureStrategy getFailureStrategy() const noexcept { return myFailure; }
  TypeStrategy getTypeStrategy() const noexcept { return myType; }
  StorageStrategy getStorageStrategy() const noexcept { return myStorage; }
  TupleSizeStrategy getTupleSizeStrategy() const noexcept { return myTupleSize; }
  OptionsStrategy getOptionsStrategy() const noexcept { return myOptions; }

 private:
  FailureStrategy myFailure;
  TypeStrategy myType;
  StorageStrategy myStorage;
  TupleSizeStrategy myTupleSize;
  OptionsStrategy myOptions;
};
