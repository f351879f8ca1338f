// Stands in for a libwebsockets that lacks entry points the client needs: it has the first two the
// loader looks up and none after them. Built as a module of its own, loaded only by the loader's tests.
extern "C" {
void lws_set_log_level(int, void (*)(int, const char*)) {}
void* lws_create_context(const void*) { return nullptr; }
}
