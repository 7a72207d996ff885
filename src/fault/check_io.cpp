// Portable: the I/O check and the I/O error table.
#include "fault/check_io.h"

#include "console/io_status.h"
#include "fault/fault_store.h"
#include "fault/format_text.h"
#include "fault/raise.h"
#include "base/copy_text.h"

namespace coordentry {
namespace {

// Laid out by hand: one row a line.
// clang-format off
constexpr TErrorRec kIoErrors[] = {
    {2, "File not found"},
    {3, "Invalid filename"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {100, "Read beyond end of file"},
    {101, "Disk full"},
    {106, "Invalid numeric input"},
};
// clang-format on

// The message for an I/O code: its row's, or "I/O error <code>".
void IoErrorMessage(std::int32_t code, char* message, std::size_t capacity) {
  for (const TErrorRec& row : kIoErrors) {
    if (row.Code == code) {
      CopyText(message, capacity, row.Message);
      return;
    }
  }
  FormatTemplate(message, capacity, "I/O error %d", {FormatArgument::Number(code)});
}

// The fault for a pending code. Out of line, its message's room with it:
// the check that finds no code sets up no frame (32 instructions a
// triangle).
[[gnu::noinline, noreturn]] void RaiseIoError(std::int32_t code, const void* address) {
  char message[kMessageCapacity];
  IoErrorMessage(code, message, sizeof message);
  RaiseFault(MakeFault<EInOutError>(code, message), address);
}

}  // namespace

void CheckIo() {
  if (IoStatus == 0) return;
  const std::int32_t code = IoStatus;
  IoStatus = 0;
  RaiseIoError(code, __builtin_return_address(0));
}

}  // namespace coordentry
