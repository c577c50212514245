#include "support/ResidentLibraries.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace testsupport {

void keepLoadedLibrariesResident()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string> *>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    // RTLD_NOLOAD only marks a library already there; the handle's count is
    // left for the process's life on purpose.
    for (const std::string &name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace testsupport
