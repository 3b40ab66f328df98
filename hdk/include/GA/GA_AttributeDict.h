// GA_AttributeDict: the attributes of one element class of a detail, in the order they were
// created. Names are unique per scope within one dictionary.
#pragma once

#include <memory>
#include <vector>

#include "GA/GA_Attribute.h"

class GA_AttributeDict {
 public:
  // Visits the attributes of one scope, in creation order. Creating or destroying attributes
  // of this dictionary invalidates it.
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

  GA_AttributeDict() = default;
  GA_AttributeDict(const GA_AttributeDict&) = delete;
  GA_AttributeDict& operator=(const GA_AttributeDict&) = delete;

  iterator begin(GA_AttributeScope scope = GA_SCOPE_PUBLIC) const noexcept {
    return iterator(this, scope);
  }
  // The number of attributes of every scope.
  GA_Size entries() const noexcept { return static_cast<GA_Size>(myAttribs.size()); }
  // The attribute of that scope and name, or null.
  GA_Attribute* find(GA_AttributeScope scope, const UT_StringRef& name) const noexcept;

 private:
  friend class GA_Detail;

  std::vector<std::unique_ptr<GA_Attribute>> myAttribs;
};
