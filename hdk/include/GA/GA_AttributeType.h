// GA_AttributeType: the identity of an attribute implementation (numeric, string). Each type
// has one object for the life of the process; attributes are told apart by its address.
#pragma once

class GA_AttributeType {
 public:
  explicit constexpr GA_AttributeType(const char* name) noexcept : myName(name) {}
  GA_AttributeType(const GA_AttributeType&) = delete;
  GA_AttributeType& operator=(const GA_AttributeType&) = delete;

  const char* getTypeName() const noexcept { return myName; }

 private:
  const char* myName;
};
