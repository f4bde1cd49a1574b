/* The image's load configuration. Its one purpose is DependentLoadFlags: Windows (10
 * 1607 on) then looks for the DLLs of the import table in System32 only, never beside
 * the exe, before WinMain can call SetDefaultDllDirectories. This linker does not point
 * the load-configuration directory at the structure; tools/set_load_config.py does
 * after the link.
 *
 * Everything else stays empty: no security cookie (GCC does not use one) and no SafeSEH
 * table (SEHandlerTable and SEHandlerCount 0), which Windows reads as an image that
 * declares no handlers, exactly as without a load configuration. */
#include <windows.h>

#include <stddef.h>

_Static_assert(offsetof(IMAGE_LOAD_CONFIG_DIRECTORY, Reserved1) == (sizeof(void*) == 4 ? 54 : 78),
               "Reserved1 is the DependentLoadFlags field");

__attribute__((used)) const IMAGE_LOAD_CONFIG_DIRECTORY _load_config_used = {
    .Size = sizeof(IMAGE_LOAD_CONFIG_DIRECTORY),
    .Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32, /* DependentLoadFlags */
};
