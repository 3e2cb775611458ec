// The scene and shop fixtures of the interface tests, shared with tests/ui_input and tests/ui_shop.
#include "ui_input/ui_fixture.cpp"
#include "ui_shop/shop_fixture.cpp"
