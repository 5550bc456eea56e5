#pragma once

// Whether see-through parts of a window show what lies beneath. On X11 that needs a
// compositing manager (the owner of the _NET_WM_CM_S<screen> selection); without one the
// X server shows the transparent pixels as black. Wayland always composites, and the
// offscreen platform keeps alpha as it is drawn.
bool translucentWindowsShow();
