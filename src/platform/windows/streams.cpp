// Windows: the standard streams and the console's code pages.
//
// Bytes go through unchanged in both directions: the console shows and
// delivers them in its own code pages, which the dialogue sets to 1251.

#include "platform/native.h"
#include "platform/windows/windows_api.h"

namespace coordentry::platform {
namespace {

// Only INVALID_HANDLE_VALUE says the stream cannot be had. A process started
// without a stream holds a null handle for it, which goes the way of any
// other handle: output finds it FILE_TYPE_UNKNOWN and gives it up, input
// fails at its first read with the platform's code.
Handle StandardStream(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE) return kNoHandle;
  return reinterpret_cast<Handle>(handle);
}

HANDLE AsHandle(Handle handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

void native::SetConsoleInputCodePage(unsigned codePage) { SetConsoleCP(codePage); }
void native::SetConsoleOutputCodePage(unsigned codePage) { SetConsoleOutputCP(codePage); }

Handle native::StandardInput() { return StandardStream(STD_INPUT_HANDLE); }
Handle native::StandardOutput() { return StandardStream(STD_OUTPUT_HANDLE); }
Handle native::StandardError() { return StandardStream(STD_ERROR_HANDLE); }

DeviceClass native::Classify(Handle handle) {
  switch (GetFileType(AsHandle(handle))) {
    case FILE_TYPE_CHAR: return DeviceClass::Character;
    case FILE_TYPE_UNKNOWN: return DeviceClass::Unusable;
    default:  // a disk file, a pipe, a remote file
      return DeviceClass::Other;
  }
}

void native::Release(Handle handle) { CloseHandle(AsHandle(handle)); }

bool native::Read(Handle handle, unsigned char* buffer, std::uint32_t capacity,
                  std::uint32_t* delivered, std::int32_t* errorCode) {
  DWORD got = 0;
  if (ReadFile(AsHandle(handle), buffer, capacity, &got, nullptr)) {
    *delivered = got;
    return true;
  }
  DWORD error = GetLastError();
  if (error == ERROR_BROKEN_PIPE) {
    // The writer of the input has gone: that is the end of the input.
    *delivered = 0;
    return true;
  }
  *errorCode = static_cast<std::int32_t>(error);
  return false;
}

bool native::Write(Handle handle, const unsigned char* bytes, std::uint32_t count,
                   std::int32_t* errorCode) {
  DWORD put = 0;
  if (WriteFile(AsHandle(handle), bytes, count, &put, nullptr)) return true;
  *errorCode = static_cast<std::int32_t>(GetLastError());
  return false;
}

}  // namespace coordentry::platform
