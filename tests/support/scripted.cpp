// The scripted operating system of the tests and fuzz targets. Portable.
#include "support/scripted.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "base/copy_text.h"
#include "base/exception_codes.h"

namespace coordentry::platform {
namespace {

// Stands in for the operating system: the platform calls are answered from one global script, and
// what they did is written back into it. UseScript clears that script and puts the table of
// operations in force; a test then fills in the script, runs code and inspects the record. Many
// operations append a short word to one shared event list, so their order can be checked across
// streams. Ending the process is a long jump back into RunUntilExit, so code that may exit has to
// run under it.
constexpr Handle kInput = 10;
constexpr Handle kOutput = 11;
constexpr Handle kError = 12;

Script gScript;
std::jmp_buf* gExitLanding = nullptr;
int gExitCode = -1;

// Records a call; delivers the scripted fault instead of its work when one
// is due here.
void Call(const std::string& event) {
  gScript.events.push_back(event);
  // The event is already in the list, so the count includes this call and one is taken off: the
  // second "error write" counts 2 and gets number 1.
  const int number =
      static_cast<int>(std::count(gScript.events.begin(), gScript.events.end(), event)) - 1;
  // With no sink installed, a listed fault is passed over and the call does its work.
  if (gScript.sink != nullptr && gScript.faultingCalls.contains({event, number})) {
    gScript.sink({exception_codes::kIllegalInstruction, 0, 0, {0, 0}});
  }
}

void InputCodePage(unsigned codePage) {
  gScript.events.push_back("input code page " + std::to_string(codePage));
}
void OutputCodePage(unsigned codePage) {
  gScript.events.push_back("output code page " + std::to_string(codePage));
}

Handle ScriptedInput() {
  if (gScript.inputRefusals > 0) {
    --gScript.inputRefusals;
    return kNoHandle;
  }
  return kInput;
}

Handle ScriptedOutput() {
  if (gScript.outputRefusals > 0) {
    --gScript.outputRefusals;
    return kNoHandle;
  }
  return kOutput;
}

Handle ScriptedError() { return gScript.errorAvailable ? kError : kNoHandle; }

DeviceClass ScriptedClassify(Handle handle) {
  return handle == kOutput ? gScript.outputClass : DeviceClass::Other;
}

void ScriptedRelease(Handle) { ++gScript.releases; }

bool ScriptedReadCall(Handle, unsigned char* buffer, std::uint32_t capacity,
                      std::uint32_t* delivered, std::int32_t* errorCode) {
  gScript.events.push_back("read");
  gScript.readCapacities.push_back(capacity);
  // Running out of entries is a successful read of 0 bytes, however often it is repeated.
  if (gScript.reads.empty()) {
    *delivered = 0;
    return true;
  }
  ScriptedRead& next = gScript.reads.front();
  // A failure uses up its entry, so the next read goes on with the one after it.
  if (next.error != 0) {
    *errorCode = next.error;
    gScript.reads.pop_front();
    return false;
  }
  // One read never joins two entries, and an entry larger than the capacity stays in front with
  // its remainder: 10 bytes at capacity 4 arrive as 4, 4 and 2.
  std::size_t count = next.bytes.size() < capacity ? next.bytes.size() : capacity;
  std::memcpy(buffer, next.bytes.data(), count);
  next.bytes.erase(0, count);
  if (next.bytes.empty()) gScript.reads.pop_front();
  *delivered = static_cast<std::uint32_t>(count);
  return true;
}

bool ScriptedWrite(Handle handle, const unsigned char* bytes, std::uint32_t count,
                   std::int32_t* errorCode) {
  std::string text(reinterpret_cast<const char*>(bytes), count);
  if (handle == kError) {
    Call("error write");
    gScript.errorText += text;
    return true;
  }
  Call("write " + std::to_string(count));
  // Taken before the push, so the first write is 0. A failing write's bytes are still recorded and
  // appear in Output().
  std::size_t index = gScript.writes.size();
  gScript.writes.push_back(text);
  auto failure = gScript.writeFailures.find(index);
  if (failure == gScript.writeFailures.end()) return true;
  *errorCode = failure->second;
  return false;
}

void* ScriptedObtainZeroedBlock(std::size_t bytes) {
  gScript.blocksAskedFor.push_back(bytes);
  return gScript.blocksRefused ? nullptr : std::calloc(bytes, 1);
}

void ScriptedReleaseZeroedBlock(void* block, std::size_t) { std::free(block); }

bool ScriptedFindModule(std::uintptr_t address, ModuleInfo* module) {
  Call("find module");
  // The lower bound is tested first so that the subtraction cannot wrap. With base 0x400000 and
  // size 0x1000, 0x400fff is inside and 0x401000 is not.
  if (gScript.moduleSize == 0 || address < gScript.moduleBase ||
      address - gScript.moduleBase >= gScript.moduleSize) {
    return false;
  }
  module->base = gScript.moduleBase;
  CopyText(module->path, sizeof module->path, gScript.modulePath.c_str());
  return true;
}

bool ScriptedExecutablePath(char* path, std::size_t capacity) {
  CopyText(path, capacity, gScript.executablePath.c_str());
  return true;
}

void ScriptedConvertToOem(char*) { gScript.events.push_back("oem"); }

bool ScriptedShouldReportFault() { return !gScript.debuggerAttached; }

void ScriptedInstallFaultTraps(ProcessorFaultSink sink) { gScript.sink = sink; }

[[noreturn]] void ScriptedExitProcess(int exitCode) {
  gScript.events.push_back("exit " + std::to_string(exitCode));
  gExitCode = exitCode;
  // The code travels in gExitCode because longjmp turns a value of 0 into 1.
  std::longjmp(*gExitLanding, 1);
}

void ScriptedRemoveFaultTraps() { gScript.sink = nullptr; }

void ScriptedRunOnReportStack(FunctionRef<void()> body) { body(); }

constexpr Operations kScripted = {
    .SetConsoleInputCodePage = InputCodePage,
    .SetConsoleOutputCodePage = OutputCodePage,
    .StandardInput = ScriptedInput,
    .StandardOutput = ScriptedOutput,
    .StandardError = ScriptedError,
    .Classify = ScriptedClassify,
    .Release = ScriptedRelease,
    .Read = ScriptedReadCall,
    .Write = ScriptedWrite,
    .ObtainZeroedBlock = ScriptedObtainZeroedBlock,
    .ReleaseZeroedBlock = ScriptedReleaseZeroedBlock,
    .FindModule = ScriptedFindModule,
    .ExecutablePath = ScriptedExecutablePath,
    .ConvertToOem = ScriptedConvertToOem,
    .ShouldReportFault = ScriptedShouldReportFault,
    .InstallFaultTraps = ScriptedInstallFaultTraps,
    .RemoveFaultTraps = ScriptedRemoveFaultTraps,
    .RunOnReportStack = ScriptedRunOnReportStack,
    .ExitProcess = ScriptedExitProcess,
};

}  // namespace

std::string Script::Output() const {
  std::string all;
  for (const std::string& write : writes) all += write;
  return all;
}

Script& UseScript() {
  gScript = Script{};
  Use(&kScripted);
  return gScript;
}

Script& TheScript() { return gScript; }

int RunUntilExit(void (*body)()) {
  std::jmp_buf landing;
  // Kept so that a nested run gives the landing back to the run around it.
  std::jmp_buf* outer = gExitLanding;
  gExitLanding = &landing;
  gExitCode = -1;
  if (setjmp(landing) == 0) body();
  gExitLanding = outer;
  return gExitCode;
}

}  // namespace coordentry::platform
