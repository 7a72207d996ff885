// Portable: the fault report and the process end.
#include "fault/report.h"

#include <cstdint>
#include <cstring>

#include "console/channel_bytes.h"
#include "console/output.h"
#include "fault/check_io.h"
#include "fault/format_text.h"
#include "platform/platform.h"

namespace coordentry {
namespace {

constexpr std::uintptr_t kImageCodeStart = 0x1000;  // where code starts past a module's headers

// The report under way, kept outside its stack: should a fault end it, what
// it had made and how far it had come are still known.
enum class Step { Building, Draining, Checking, Writing };

struct ReportUnderWay {
  Step step = Step::Building;
  char text[kReportCapacity];
  std::size_t length = 0;  // the text's, once it is complete
};

ReportUnderWay gReport;

struct FaultModule {
  char path[platform::kPathCapacity];
  std::uintptr_t offset;
};

FaultModule LocateFault(std::uintptr_t address) {
  const platform::Operations& os = platform::Active();
  FaultModule located{};
  platform::ModuleInfo module;
  if (os.FindModule(address, &module)) {
    std::memcpy(located.path, module.path, sizeof located.path);
    located.offset = address - module.base;
    return located;
  }
  if (!os.ExecutablePath(located.path, sizeof located.path)) located.path[0] = '\0';
  located.offset = address == 0 ? 0 : address - kImageCodeStart;
  return located;
}

void WriteToStandardError(const char* text, std::size_t length) {
  const platform::Operations& os = platform::Active();
  platform::Handle handle = os.StandardError();
  if (handle == platform::kNoHandle) return;
  std::int32_t ignored = 0;
  os.Write(handle, reinterpret_cast<const unsigned char*>(text), static_cast<std::uint32_t>(length),
           &ignored);
}

// The text, then one more line end.
void WriteReport() {
  gReport.step = Step::Writing;
  platform::Active().ConvertToOem(gReport.text);
  WriteToStandardError(gReport.text, gReport.length);
  WriteToStandardError(kLineEnd, kLineEndLength);
}

}  // namespace

std::size_t FormatFaultMessage(const Exception& fault, const void* address, char* buffer,
                               std::size_t capacity) {
  FaultModule module = LocateFault(reinterpret_cast<std::uintptr_t>(address));
  // A tail of a path that fits kPathCapacity: a name of 260 characters at most.
  const char* name = PathTail(module.path, platform::kPathSeparators);
  const char* message = fault.Message();
  std::size_t length = std::strlen(message);
  const char* terminator = length != 0 && message[length - 1] != '.' ? "." : "";
  // Two lines, each with its line end.
  const FormatArgument lineEnd = FormatArgument::Text(kLineEnd);
  return FormatTemplate(buffer, capacity, "Exception %s in module %s at %p.%s%s%s%s",
                        {FormatArgument::Text(fault.ClassName()), FormatArgument::Text(name),
                         FormatArgument::Address(module.offset), lineEnd,
                         FormatArgument::Text(message), FormatArgument::Text(terminator), lineEnd});
}

void ReportFault(const Exception& fault, const void* address) {
  gReport.step = Step::Building;
  gReport.length = 0;
  gReport.length = FormatFaultMessage(fault, address, gReport.text, sizeof gReport.text);
  gReport.step = Step::Draining;
  DrainOutput();
  // A code still pending, or a failure of that drain, is reported instead.
  gReport.step = Step::Checking;
  CheckIo();
  WriteReport();
  EndProcess(1);
}

bool ReportCheckWasUnderWay() { return gReport.step == Step::Checking; }

void AbandonReport() {
  // The step under way when the fault came is not tried again.
  if (gReport.step == Step::Building) {
    gReport.step = Step::Draining;
    DrainOutput();
  }
  if (gReport.step != Step::Writing && gReport.length != 0) WriteReport();
  platform::Active().ExitProcess(1);
  __builtin_unreachable();
}

void DrainAtTheNormalEnd() {
  DrainOutput();
  // The tail of redirected output goes out here: its loss is a failed write
  // like any other, not a success.
  CheckIo();
}

void EndProcess(int exitCode) {
  DrainOutput();
  platform::Active().ExitProcess(exitCode);
  __builtin_unreachable();
}

}  // namespace coordentry
