// jemalloc's settings for this program, read by jemalloc as it starts (MALLOC_CONF still adds
// to them). Freed pages go back to the system after a second instead of ten: with an arena per
// thread, pages each thread had freed but kept made most of a long run's resident memory, and
// returning them sooner measured no slower.
extern "C" {
const char* malloc_conf = "dirty_decay_ms:1000,muzzy_decay_ms:0";
}
