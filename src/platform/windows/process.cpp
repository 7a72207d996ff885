// Windows: the report's text and the process end.
#include "platform/native.h"
#include "platform/windows/windows_api.h"

namespace coordentry::platform {

void native::ConvertToOem(char* text) { CharToOemA(text, text); }

void native::ExitProcess(int exitCode) { ::ExitProcess(static_cast<UINT>(exitCode)); }

}  // namespace coordentry::platform
