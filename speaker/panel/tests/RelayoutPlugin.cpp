// A library that carries one form of template 102 for the re-layout tests.
extern "C" int RelayoutAnchor() { return 102; }
