// GA_AttributeDict: the attributes of one element class of a detail. Names are unique per scope
// within one dictionary.
//
// As the host's hash map, a dictionary is walked in no fixed order: the stand-in keeps its
// attributes in the order of a hash of their names salted per dictionary, so that the order is
// neither the creation order nor the same from one detail to the next. Nothing may rely on it.
#pragma once

#include <memory>
#include <vector>

#include "GA/GA_Attribute.h"

class GA_AttributeDict {
 public:
  // Visits the attributes of one scope (of every scope for GA_SCOPE_INVALID), in no fixed
  // order. Creating or destroying attributes of this dictionary invalidates it.
  class iterator {
   public:
    bool atEnd() const noexcept { return myPos >= myDict->myAttribs.size(); }
    iterator& operator++() noexcept;
    GA_Attribute* attrib() const noexcept { return myDict->myAttribs[myPos].get(); }
    const UT_StringHolder& name() const noexcept { return attrib()->getName(); }

   private:
    friend class GA_AttributeDict;
    iterator(const GA_AttributeDict* dict, GA_AttributeScope scope) noexcept;
    void skip() noexcept;

    const GA_AttributeDict* myDict;
    GA_AttributeScope myScope;
    size_t myPos = 0;
  };

  GA_AttributeDict() noexcept;
  GA_AttributeDict(const GA_AttributeDict&) = delete;
  GA_AttributeDict& operator=(const GA_AttributeDict&) = delete;

  // As in the host, the scope's default is GA_SCOPE_INVALID: callers name the scope they walk.
  iterator begin(GA_AttributeScope scope = GA_SCOPE_INVALID) const noexcept {
    return iterator(this, scope);
  }
  // The number of attributes of every scope.
  GA_Size entries() const noexcept { return static_cast<GA_Size>(myAttribs.size()); }
  // The attribute of that scope and name, or null.
  GA_Attribute* find(GA_AttributeScope scope, const UT_StringRef& name) const noexcept;

 private:
  friend class GA_Detail;

  // Adds the attribute at the place its name's salted hash gives; returns it.
  GA_Attribute* insert(std::unique_ptr<GA_Attribute> attrib);
  uint64 orderKey(const UT_StringHolder& name) const noexcept;

  std::vector<std::unique_ptr<GA_Attribute>> myAttribs;
  uint64 mySalt;
};
