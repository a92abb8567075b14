/*
 * Searches a device folder by name and combines the answer with a process-wide flag.
 * AllowSoftwareOpenGL has to come before KeepOpenGLUnloadedWithoutGpu, which reads the flag once
 * and leaves its result in the environment.
 */
#include "system/GpuPresence.h"

#include <cstdlib>
#include <cstring>

#include <dirent.h>

namespace {
bool softwareOpenGLAllowed = false;
}  // namespace

bool RenderNodePresent() {
    DIR* folder = opendir("/dev/dri");
    // A folder that cannot be opened counts as no GPU.
    if (!folder) return false;
    bool found = false;
    while (const dirent* entry = readdir(folder)) {
        if (std::strncmp(entry->d_name, "renderD", 7) == 0) {
            found = true;
            break;
        }
    }
    closedir(folder);
    return found;
}

void AllowSoftwareOpenGL(bool allowed) {
    softwareOpenGLAllowed = allowed;
}

bool SoftwareOpenGLAllowed() {
    return softwareOpenGLAllowed;
}

bool OpenGLWorthProbing() {
    return softwareOpenGLAllowed || RenderNodePresent();
}

void KeepOpenGLUnloadedWithoutGpu() {
    if (!OpenGLWorthProbing()) setenv("QT_XCB_GL_INTEGRATION", "none", 0);
}
