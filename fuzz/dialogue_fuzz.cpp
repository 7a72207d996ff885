// The whole dialogue, with the top-level fault handler and the fault report,
// on the scripted operating system. The input is a header of four bytes that
// sets up the platform, then the bytes of standard input:
//   0: bits 0-1 standard output's class (0, 3 other, 1 character device,
//      2 unusable); bits 2-3 refusals of the input handle; bits 4-5 refusals
//      of the output handle; bit 6 no standard error
//   1: 0 for reads of a whole block, else reads of 1 to that many bytes
//   2: bits 0-3 sixteenths of reads that fail first; bits 4-7 pick the codes
//   3: bits 0-1 how many write calls fail; pairs of bytes (call, code) follow
// The run is held to the floating-point environment of the program, with its
// overflow trap, and the program's own SIGFPE handler turns the trap into the
// EOverflow fault.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "console/channel_bytes.h"
#include "console/io_status.h"
#include "dialogue/dialogue.h"
#include "dialogue/records.h"
#include "fault/raise.h"
#include "fault/top_level.h"
#include "fuzz_run.h"
#include "support/scripted.h"
#include "processor/extended_real.h"

using namespace coordentry;

namespace {

// Operating-system codes that reads and writes fail with: some named in the
// I/O error table, a broken pipe, disk full, odd values.
constexpr std::int32_t kFailureCodes[] = {
    2, 5, 6, 32, 100, 101, 109, 112, 1000, -1, 0x7FFFFFFF, -2147483647 - 1, 103, 104, 105, 106};
constexpr std::size_t kCodeCount = sizeof kFailureCodes / sizeof kFailureCodes[0];
// A count of millions would run as many passes; this write fails and ends
// the run after a few hundred triangles.
constexpr std::size_t kLastWrite = 160;
constexpr std::int32_t kLastWriteCode = 1000;
constexpr std::uint32_t kSlotsChecked = 1024;

std::set<std::int32_t> gAllowedCodes;
const platform::Operations* gScripted = nullptr;

void CheckStatus() {
  fuzz::Require(gAllowedCodes.count(IoStatus) != 0, "IoStatus holds a code the run cannot make");
}

// The scripted table, with IoStatus looked at whenever the program calls the
// operating system.
platform::Operations Watched(const platform::Operations& scripted) {
  platform::Operations watched = scripted;
  watched.SetConsoleInputCodePage = [](unsigned page) {
    CheckStatus();
    gScripted->SetConsoleInputCodePage(page);
  };
  watched.SetConsoleOutputCodePage = [](unsigned page) {
    CheckStatus();
    gScripted->SetConsoleOutputCodePage(page);
  };
  watched.StandardInput = [] {
    CheckStatus();
    return gScripted->StandardInput();
  };
  watched.StandardOutput = [] {
    CheckStatus();
    return gScripted->StandardOutput();
  };
  watched.StandardError = [] {
    CheckStatus();
    return gScripted->StandardError();
  };
  watched.Read = [](platform::Handle h, unsigned char* b, std::uint32_t c, std::uint32_t* d,
                    std::int32_t* e) {
    CheckStatus();
    return gScripted->Read(h, b, c, d, e);
  };
  watched.Write = [](platform::Handle h, const unsigned char* b, std::uint32_t c, std::int32_t* e) {
    CheckStatus();
    return gScripted->Write(h, b, c, e);
  };
  watched.ExitProcess = [](int code) {
    CheckStatus();
    gScripted->ExitProcess(code);
  };
  return watched;
}

// The program's handler for SIGFPE only: the sanitizers keep the others. The
// software arithmetic's overflows are delivered as the program delivers them.
void TrapFloatingPointFaults() {
  struct sigaction kept[3];
  const int others[3] = {SIGSEGV, SIGBUS, SIGILL};
  for (int i = 0; i < 3; ++i) sigaction(others[i], nullptr, &kept[i]);
  platform::Native().InstallFaultTraps(DeliverProcessorFault);
  for (int i = 0; i < 3; ++i) sigaction(others[i], &kept[i], nullptr);
  SetOverflowSink(DeliverFloatingPointOverflow);
}

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
};

void SetUp(platform::Script& script, Reader& in) {
  const std::uint8_t flags = in.Byte();
  const std::uint8_t chunking = in.Byte();
  const std::uint8_t readFailures = in.Byte();
  const std::uint8_t writeFailures = in.Byte();
  switch (flags & 3) {
    case 1: script.outputClass = platform::DeviceClass::Character; break;
    case 2: script.outputClass = platform::DeviceClass::Unusable; break;
    default: script.outputClass = platform::DeviceClass::Other; break;
  }
  script.inputRefusals = (flags >> 2) & 3;
  script.outputRefusals = (flags >> 4) & 3;
  script.errorAvailable = (flags & 0x40) == 0;

  gAllowedCodes = {0, kInputNotObtained, kOutputNotObtained, kMalformedNumber, kLastWriteCode};
  for (int i = 0; i < (writeFailures & 3); ++i) {
    std::size_t call = in.Byte() % 64;
    std::int32_t code = kFailureCodes[in.Byte() % kCodeCount];
    script.writeFailures[call] = code;
    gAllowedCodes.insert(code);
  }
  script.writeFailures.emplace(kLastWrite, kLastWriteCode);

  // The rest is standard input, cut into reads, some failed reads between.
  std::uint32_t state = 0x9E3779B9u ^ (chunking * 0x01000193u) ^ (readFailures << 8);
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  while (in.at < in.size) {
    if ((readFailures & 15) != 0 && next() % 16 < (readFailures & 15u)) {
      std::int32_t code = kFailureCodes[((readFailures >> 4) + next()) % kCodeCount];
      script.reads.push_back({"", code});
      gAllowedCodes.insert(code);
    }
    std::size_t length = chunking == 0 ? kBlockSize : 1 + next() % chunking;
    if (length > in.size - in.at) length = in.size - in.at;
    script.reads.push_back(
        {std::string(reinterpret_cast<const char*>(in.data + in.at), length), 0});
    in.at += length;
  }
}

void RunProgram() { RunUnderTopLevelFaultHandler(RunDialogue); }

bool AllZero(const void* bytes, std::size_t size) {
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

bool Storable(double value) { return value == value; }  // finite or infinite, never NaN

// The fault report: "Exception <kind> in module <name> at <offset>." CR LF,
// the message and CR LF, then CR LF. Gives the kind, or "" when malformed.
std::string ReportedKind(const std::string& report, std::string* message) {
  const std::string head = "Exception ";
  if (report.compare(0, head.size(), head) != 0) return "";
  std::size_t kindEnd = report.find(' ', head.size());
  std::size_t firstEnd = report.find("\r\n");
  if (kindEnd == std::string::npos || firstEnd == std::string::npos) return "";
  std::size_t secondEnd = report.find("\r\n", firstEnd + 2);
  if (secondEnd == std::string::npos || report.substr(secondEnd) != "\r\n\r\n") return "";
  *message = report.substr(firstEnd + 2, secondEnd - firstEnd - 2);
  return report.substr(head.size(), kindEnd - head.size());
}

void CheckInOutMessage(const std::string& message) {
  static const std::pair<std::int32_t, const char*> kRows[] = {{2, "File not found."},
                                                               {3, "Invalid filename."},
                                                               {4, "Too many open files."},
                                                               {5, "File access denied."},
                                                               {100, "Read beyond end of file."},
                                                               {101, "Disk full."},
                                                               {106, "Invalid numeric input."}};
  for (const auto& [code, text] : kRows) {
    if (message == text) {
      fuzz::Require(gAllowedCodes.count(code) != 0, "EInOutError with a code the run cannot make");
      return;
    }
  }
  const std::string prefix = "I/O error ";
  fuzz::Require(message.compare(0, prefix.size(), prefix) == 0 && message.back() == '.',
                "EInOutError message");
  std::int32_t code = static_cast<std::int32_t>(
      std::stoll(message.substr(prefix.size(), message.size() - prefix.size() - 1)));
  fuzz::Require(code != 0 && gAllowedCodes.count(code) != 0,
                "EInOutError with a code the run cannot make");
  for (const auto& row : kRows)
    fuzz::Require(row.first != code, "a table code without its message");
}

void CheckEnd(const platform::Script& script, int exitCode) {
  fuzz::Require(exitCode == 0 || exitCode == 1, "the run did not end the process");
  std::size_t exits = 0;
  for (const std::string& event : script.events) exits += event.compare(0, 5, "exit ") == 0;
  fuzz::Require(exits == 1 && script.events.back() == "exit " + std::to_string(exitCode),
                "the process did not end exactly once, last");

  if (exitCode == 0) {
    fuzz::Require(script.errorText.empty(), "a report after the normal end");
    fuzz::Require(Triangles != nullptr, "the normal end without a table");
  } else if (script.errorAvailable) {
    std::string message;
    std::string kind = ReportedKind(script.errorText, &message);
    fuzz::Require(!kind.empty(), "not exactly one well-formed fault report");
    if (kind == "EInOutError") {
      CheckInOutMessage(message);
    } else if (kind == "ERangeError") {
      fuzz::Require(message == "Range check error.", "ERangeError message");
      fuzz::Require(Triangles == nullptr, "ERangeError with a table");
    } else if (kind == "EOverflow") {
      fuzz::Require(message == "Floating point overflow.", "EOverflow message");
    } else {
      fuzz::Require(kind == "EOutOfMemory", "a fault of a kind the dialogue cannot meet");
    }
  }

  // The records: the table exists only as sized, slot 0 stays zero, and no
  // stored value is NaN.
  if (Triangles == nullptr) {
    fuzz::Require(TriangleSlots == 0, "slots without a table");
  } else {
    fuzz::Require(TriangleSlots == TriangleCount + 1u, "the table does not fit the count");
    fuzz::Require(std::uint64_t{TriangleSlots} * sizeof(TTriangle) <= 2147483647u,
                  "the table is larger than allowed");
    fuzz::Require(AllZero(&Triangles[0], sizeof(TTriangle)), "slot 0 was written");
    std::uint32_t last = TriangleCount < kSlotsChecked ? TriangleCount : kSlotsChecked;
    for (std::uint32_t i = 1; i <= last; ++i) {
      const TTriangle& t = Triangles[i];
      for (double v : {t.X1, t.Y1, t.X2, t.Y2, t.X3, t.Y3}) {
        fuzz::Require(Storable(v), "a NaN in a triangle");
      }
    }
  }
  for (double v : {Square.UpperLeftX, Square.UpperLeftY, Square.LowerRightX, Square.LowerRightY}) {
    fuzz::Require(Storable(v), "a NaN in the square");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Script& script = fuzz::FreshProcess();
  Reader in{data, size};
  SetUp(script, in);
  gScripted = platform::gActive;
  static const platform::Operations watched = Watched(*gScripted);
  platform::Use(&watched);

  TrapFloatingPointFaults();
  SetFloatingPointEnvironment();
  int exitCode = platform::RunUntilExit(RunProgram);
  SetMaskedFloatingPointEnvironment();

  // DIALOGUE_FUZZ_SHOW=1 shows how each run ended, to look at one input.
  static const bool show = std::getenv("DIALOGUE_FUZZ_SHOW") != nullptr;
  if (show) {
    std::fprintf(stderr, "exit %d, %zu triangles, report: %s\n", exitCode,
                 static_cast<std::size_t>(TriangleCount), script.errorText.c_str());
  }
  CheckEnd(script, exitCode);
  return 0;
}
