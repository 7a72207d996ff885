#include "program_image.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sstream>

#include "program_under_test.h"

namespace coordentry::e2e {
namespace {

std::string Quoted(const std::string& word) { return "'" + word + "'"; }

// The program's file: the last word of its command ("wine .../coordentry.exe").
std::string ProgramFile() { return Quoted(ProgramCommand().back()); }

// A binutils program for the program's processor ("objdump", or
// "aarch64-linux-gnu-objdump" for a 64-bit ARM file).
std::string Binutil(const std::string& name) { return Platform().binutilsPrefix + name; }

// What a command writes to its standard output.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) {
    out.append(block, got);
  }
  pclose(pipe);
  return out;
}

std::uint64_t Hex(const std::string& digits) { return std::stoull(digits, nullptr, 16); }

// Where the file's offsets count from: a Windows file's image base, or the
// page of an ELF file's lowest loaded segment, as the report counts them.
std::uint64_t ImageBase() {
  static const std::uint64_t base = [] {
    std::istringstream headers(Output(Binutil("objdump") + " -p " + ProgramFile()));
    std::uint64_t lowest = std::numeric_limits<std::uint64_t>::max();
    for (std::string line; std::getline(headers, line);) {
      std::istringstream words(line);
      std::string word;
      words >> word;
      if (word == "ImageBase" && words >> word) return Hex(word);
      if (word != "LOAD") continue;
      while (words >> word && word != "vaddr") {
      }
      if (words >> word) lowest = std::min(lowest, Hex(word));
    }
    return lowest == std::numeric_limits<std::uint64_t>::max() ? 0 : lowest & ~std::uint64_t{0xFFF};
  }();
  return base;
}

std::string AddressText(std::uint64_t address) {
  std::ostringstream text;
  text << "0x" << std::hex << address;
  return text.str();
}

// Runs of blanks made one blank.
std::string Squeezed(const std::string& text) {
  std::string squeezed;
  for (char c : text) {
    if (c == '\t') c = ' ';
    if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed.push_back(c);
  }
  while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
  return squeezed;
}

}  // namespace

bool ProgramImageReadable() {
  return !Output(Binutil("objdump") + " --version").empty() &&
         !Output(Binutil("nm") + " --version").empty();
}

std::string InstructionAt(const std::string& offset) {
  const std::uint64_t address = ImageBase() + Hex(offset);
  std::istringstream listing(
      Output(Binutil("objdump") + " -d --no-show-raw-insn --start-address=" + AddressText(address) +
             " --stop-address=" + AddressText(address + 16) + " " + ProgramFile()));
  // Lines such as "  401776:\tfstl   0x416080".
  for (std::string line; std::getline(listing, line);) {
    const std::size_t colon = line.find(":\t");
    if (colon == std::string::npos) continue;
    if (line.find_first_not_of(' ') >= colon) continue;
    if (Hex(line.substr(0, colon)) == address) return Squeezed(line.substr(colon + 2));
  }
  return "";
}

std::string FunctionAt(const std::string& offset) {
  const std::uint64_t address = ImageBase() + Hex(offset);
  // Lines "<address> [<size>] <type> <name>", by address; Windows files give
  // no sizes.
  std::istringstream symbols(Output(Binutil("nm") + " -n -C -S --defined-only " + ProgramFile()));
  std::string holder;
  for (std::string line; std::getline(symbols, line);) {
    std::istringstream words(line);
    std::string start, size, type;
    if (!(words >> start >> size)) continue;
    if (size.size() == 1) {
      type = size;
      size.clear();
    } else if (!(words >> type)) {
      continue;
    }
    std::string name;
    std::getline(words >> std::ws, name);
    if ((type != "t" && type != "T") || name.starts_with(".")) continue;
    if (Hex(start) > address) break;
    holder = size.empty() || address < Hex(start) + Hex(size) ? name : "";
  }
  return holder;
}

bool IsPadding(const std::string& instruction) {
  for (const char* filler : {"nop", "xchg %ax,%ax", "lea 0x0(", "data16", "cs nop", "int3"}) {
    if (instruction.starts_with(filler)) return true;
  }
  return false;
}

}  // namespace coordentry::e2e
