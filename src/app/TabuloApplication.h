#pragma once
// Program start: the application object, the forms in their fixed order, and
// the message loop.
int RunTabulo(int argc, char** argv);
