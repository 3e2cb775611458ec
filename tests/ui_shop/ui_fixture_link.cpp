// The scene fixture of the interface tests, shared with tests/ui_input.
#include "ui_input/ui_fixture.cpp"
