// A DLL that does nothing, built under the name of a system DLL and put beside a copy of the
// window program by its test: whoever loads it shows in Wine's log of loaded DLLs. It loads
// without a fault, so that a program that takes it goes on to show that it did.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
