// The scene and shop fixtures of the interface tests, shared with tests/ui_input and tests/ui_shops.
#include "ui_input/ui_fixture.cpp"
#include "ui_shops/shop_fixture.cpp"
