// Portable: a reference to something callable, for a call that runs it before
// it returns: it owns nothing and obtains no memory, so the fault paths can
// hand their steps around with it. The callable must outlive the reference.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace coordentry {

template <class Signature>
class FunctionRef;

// What a FunctionRef of `Reference`'s kind may refer to: an object, not a
// FunctionRef itself, callable with the arguments for the result.
template <class Callable, class Reference, class Result, class... Arguments>
concept ReferableAs = !std::is_same_v<std::remove_cvref_t<Callable>, Reference> &&
                      std::is_object_v<std::remove_reference_t<Callable>> &&
                      std::is_invocable_r_v<Result, Callable&, Arguments...>;

template <class Result, class... Arguments>
class FunctionRef<Result(Arguments...)> {
 public:
  // Implicit, so that a lambda or a function pointer is passed as it is.
  template <ReferableAs<FunctionRef, Result, Arguments...> Callable>
  // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): ReferableAs keeps FunctionRef out
  FunctionRef(Callable&& callable)
      : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
        call_(&Call<std::remove_reference_t<Callable>>) {}

  Result operator()(Arguments... arguments) const {
    return call_(object_, std::forward<Arguments>(arguments)...);
  }

 private:
  template <class Callable>
  static Result Call(void* object, Arguments... arguments) {
    return (*static_cast<Callable*>(object))(std::forward<Arguments>(arguments)...);
  }

  void* object_;
  Result (*call_)(void*, Arguments...);
};

}  // namespace coordentry
