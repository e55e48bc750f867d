// A library opened at run time; it carries resources of its own.
extern "C" int PluginAnchor() { return 42; }
