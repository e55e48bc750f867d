// A library that carries the skinned-button test dialog.
extern "C" int SkinDialogAnchor() { return 200; }
