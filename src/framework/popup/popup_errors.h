#pragma once
// Errors of the popup machinery. They are programming errors (a missing template, a record of the
// wrong type); nothing catches them on purpose, so they end the calling callback or routine.
#include <stdexcept>

namespace game {

/// A reference that is needed is missing (a template, a data record, an animator).
class NullReferenceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A data record of another type than the popup takes.
class InvalidCastError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// An operation that exists on the interface but is not available.
class NotImplementedError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

}  // namespace game
