// POSIX: the stack the fault report runs on, a fixed block of its own, so
// that a report made after the thread's stack overflowed, or under a small
// stack limit, still has the room it needs (the XSI context calls).
#include <ucontext.h>

#include "platform/native.h"

namespace coordentry::platform {
namespace {

// AddressSanitizer cannot follow a switch to another stack (it warns on
// standard error, which holds the report): under it the report stays on the
// thread's stack.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COORDENTRY_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(COORDENTRY_ADDRESS_SANITIZER)
constexpr bool kSwitchStacks = false;
#else
constexpr bool kSwitchStacks = true;
#endif

alignas(64) unsigned char gReportStack[64 * 1024];
ucontext_t gReportContext;
ucontext_t gCallerContext;
// The body under way; makecontext passes it no argument.
const FunctionRef<void()>* gReportBody;

void EnterReportStack() { (*gReportBody)(); }

}  // namespace

void native::RunOnReportStack(FunctionRef<void()> body) {
  if (!kSwitchStacks || getcontext(&gReportContext) != 0) {
    body();
    return;
  }
  gReportBody = &body;
  gReportContext.uc_stack.ss_sp = gReportStack;
  gReportContext.uc_stack.ss_size = sizeof gReportStack;
  // When the body returns, the caller goes on.
  gReportContext.uc_link = &gCallerContext;
  makecontext(&gReportContext, EnterReportStack, 0);
  const bool switched = swapcontext(&gCallerContext, &gReportContext) == 0;
  gReportBody = nullptr;
  // Refused, the body runs here, as under a sanitizer.
  if (!switched) body();
}

}  // namespace coordentry::platform
