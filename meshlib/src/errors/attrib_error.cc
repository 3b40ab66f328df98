/*
 * Writes an attribute error as text: the name of its kind, then whatever details that kind
 * carries. Each write's result is passed on, so the first refusal by the sink stops the output and
 * the caller gets false; what was written before it stays in the sink.
 */
#include "tessaly/meshlib/attrib_error.h"

#include "tessaly/values/fatal.h"
#include "tessaly/values/text.h"

namespace tessaly {
namespace {

std::string_view kind_name(AttribError::Kind kind) {
  // There is no default case: a value outside the enumerators falls out of the switch and is
  // fatal.
  switch (kind) {
    case AttribError::Kind::AlreadyExists:
      return "AlreadyExists";
    case AttribError::Kind::TypeMismatch:
      return "TypeMismatch";
    case AttribError::Kind::DoesNotExist:
      return "DoesNotExist";
    case AttribError::Kind::WrongSize:
      return "WrongSize";
    case AttribError::Kind::KindMismatchFoundDirect:
      return "KindMismatchFoundDirect";
    case AttribError::Kind::KindMismatchFoundIndirect:
      return "KindMismatchFoundIndirect";
    case AttribError::Kind::MissingAttributeValueCache:
      return "MissingAttributeValueCache";
  }
  TESSALY_FATAL("internal error: entered unreachable code: attribute error kind %u",
                static_cast<unsigned>(kind));
}

// "TypeId { t: N }"
bool write_type_id(TextSink& sink, ElementTypeId id) {
  return sink.write("TypeId") && sink.write(" { ") && sink.write("t") && sink.write(": ") &&
         write_decimal(sink, id.t) && sink.write(" }");
}

}  // namespace

// Fields are read only for the kinds that carry them. A size error of 8 against 6 gives WrongSize
// { expected_size: 8, given_size: 6 }, and a type mismatch nests two type ids, as in TypeMismatch
// { expected: TypeId { t: 5 }, actual: TypeId { t: 7 } }.
bool format_attrib_error(const AttribError& error, TextSink& sink) {
  if (!sink.write(kind_name(error.kind()))) {
    return false;
  }
  switch (error.kind()) {
    case AttribError::Kind::AlreadyExists:
    case AttribError::Kind::DoesNotExist:
      return sink.write("(") && write_quoted(sink, error.name()) && sink.write(")");
    case AttribError::Kind::TypeMismatch:
      return sink.write(" { ") && sink.write("expected") && sink.write(": ") &&
             write_type_id(sink, error.expected()) && sink.write(", ") && sink.write("actual") &&
             sink.write(": ") && write_type_id(sink, error.actual()) && sink.write(" }");
    case AttribError::Kind::WrongSize:
      return sink.write(" { ") && sink.write("expected_size") && sink.write(": ") &&
             write_decimal(sink, error.expected_size()) && sink.write(", ") &&
             sink.write("given_size") && sink.write(": ") &&
             write_decimal(sink, error.given_size()) && sink.write(" }");
    case AttribError::Kind::KindMismatchFoundDirect:
    case AttribError::Kind::KindMismatchFoundIndirect:
    case AttribError::Kind::MissingAttributeValueCache:
      // These kinds have no details, so the name already written is the whole text.
      break;
  }
  return true;
}

}  // namespace tessaly
