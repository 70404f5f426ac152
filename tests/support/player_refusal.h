#pragma once

#include <functional>

#include "platform/core/errors.h"

namespace testing_support {

// Whether `call` raises a player's refusal of its file.
inline bool Refused(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::VbError& e) {
    return e.number() == platform::errUnspecified;
  }
  return false;
}

}  // namespace testing_support
