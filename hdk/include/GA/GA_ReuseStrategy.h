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
// replace an attribute of the other type, and otherwise hand the existing attribute back as it
// is, whatever its storage and tuple size; a caller that writes through a handle then gets its
// values converted to that storage, and must not write components beyond its tuple size.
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
    STORAGE_MATCH = 0,    // only the same storage
    STORAGE_CLASS = 1,    // any storage of the same class (integer or real)
    STORAGE_PROMOTE = 2,  // the same class; a narrower one is widened in place to the request
    STORAGE_ANY = 3,      // any storage
  };
  // Which existing tuple size is accepted for the requested one.
  enum TupleSizeStrategy {
    TUPLE_MATCH = 0,     // only the same size
    TUPLE_AT_LEAST = 1,  // the same size or a larger one
    TUPLE_ANY = 2,       // any size
    TUPLE_GROW = 3,      // any size; a smaller one grows in place to the request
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
                   StorageStrategy storage = STORAGE_ANY, TupleSizeStrategy tuple_size = TUPLE_ANY,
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
