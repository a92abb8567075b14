#pragma once
// Whether a GPU may present, decided before any OpenGL driver is loaded
// where the answer is plain: without a DRI render node there is no GPU, and
// loading a driver only to learn that (Mesa's software rasterizer and LLVM,
// some 50 MB resident) would be a waste kept for the whole run.

// Whether the system has a DRI render node (/dev/dri/renderD*).
bool RenderNodePresent();

// Whether a software OpenGL rasterizer may present (for measuring it); by
// default only a GPU does, and software falls back to the processor's
// present.
void AllowSoftwareOpenGL(bool allowed);
bool SoftwareOpenGLAllowed();

// Whether OpenGL is worth probing at all: a render node exists, or software
// OpenGL was allowed.
bool OpenGLWorthProbing();

// Called before the application object exists: where OpenGL is not worth
// probing, tells Qt's X11 platform to load no OpenGL integration, so no
// driver is loaded behind our back. A user's own QT_XCB_GL_INTEGRATION wins.
void KeepOpenGLUnloadedWithoutGpu();
