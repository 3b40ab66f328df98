// GA_ReuseStrategy: what GEO_Detail::addTuple does when the owner already has an attribute of
// the requested name in the requested scope.
//
// The existing attribute is checked against the request in four respects: attribute type
// (numeric or string), storage, tuple size and options. When every check accepts it, it is
// handed back (after the changes that a USE_BEST strategy asks for). When a check refuses it,
// the failure strategy decides. The position attribute P is never destroyed: where the failure
// strategy would destroy or replace it, addTuple hands back null and P stays.
//
// The defaults are the host's (failure FAILURE_REPLACE_AND_COPY, type TYPE_KEEP_COMPATIBLE,
// storage STORAGE_USE_BEST, tuple size TUPLE_SIZE_USE_BEST, options OPTIONS_MERGE_MISSING): an
// attribute of the other type (numeric or string) is replaced, and its values are copied into
// the new one, converted (numbers become their decimal text, texts that are a number become
// that number and others stay at the default); otherwise the existing attribute is handed back
// with the wider storage and the larger tuple size of the two (a narrower or shorter one is
// widened or grown in place, keeping its values). So elements that the caller does not write
// keep their old, converted values. A caller must write only into what addTuple returned,
// after checking its type and component count.
#pragma once

class GA_ReuseStrategy {
 public:
  // What happens when a check refuses the existing attribute.
  enum FailureStrategy {
    FAILURE_RETURN_NULL,      // hand back null; the existing attribute stays
    FAILURE_RETURN_EXISTING,  // hand back the existing attribute unchanged all the same
    FAILURE_DESTROY,          // destroy the existing attribute and hand back null
    FAILURE_REPLACE,          // destroy the existing attribute and create the requested one
    // Create the requested attribute, copy the existing one's values into it (converted as
    // above), then destroy the existing one.
    FAILURE_REPLACE_AND_COPY,
  };
  // Which existing attribute type is accepted for the requested one.
  enum TypeStrategy {
    TYPE_KEEP_ANY,         // any type is accepted
    TYPE_KEEP_COMPATIBLE,  // the type must be the requested one (numeric or string)
  };
  // Which existing storage is accepted for the requested one.
  enum StorageStrategy {
    STORAGE_MATCH_EXACT,    // only the same storage
    STORAGE_MATCH_CLASS,    // any storage of the same class (integer or real)
    STORAGE_KEEP_EXISTING,  // any storage, kept as it is
    // Any storage; the wider of the two is kept, a narrower existing one widened in place. Within
    // one class the wider is the one of more bytes; where one of the two is real, it is a real
    // storage as wide as the wider of the two (the stand-in's reading of the host's rule).
    STORAGE_USE_BEST,
  };
  // Which existing tuple size is accepted for the requested one.
  enum TupleSizeStrategy {
    TUPLE_SIZE_MATCH,          // only the same size
    TUPLE_SIZE_AT_LEAST,       // the same size or a larger one
    TUPLE_SIZE_USE_BEST,       // any size; a smaller one grows in place to the request
    TUPLE_SIZE_KEEP_EXISTING,  // any size, kept as it is
  };
  // How the options of the request meet the existing ones. The stand-in keeps no attribute
  // options, so every options strategy accepts the existing attribute.
  enum OptionsStrategy {
    OPTIONS_MATCH,
    OPTIONS_MERGE_MISSING,
    OPTIONS_REPLACE,
    OPTIONS_KEEP_EXISTING,
  };

  GA_ReuseStrategy(FailureStrategy failure = FAILURE_REPLACE_AND_COPY,
                   TypeStrategy type = TYPE_KEEP_COMPATIBLE,
                   StorageStrategy storage = STORAGE_USE_BEST,
                   TupleSizeStrategy tuple_size = TUPLE_SIZE_USE_BEST,
                   OptionsStrategy options = OPTIONS_MERGE_MISSING) noexcept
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
