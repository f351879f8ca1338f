#pragma once
#include <pthread.h>

namespace engine {

// A per-thread T, made at its thread's first use and destroyed when that thread ends.
//
// A `thread_local` object with a destructor registers its clean-up with the C library at first use,
// and that registration takes the dynamic loader's lock. At start-up a helper thread opens the HTTP
// library, which holds that lock for milliseconds, so the main thread's first template or table read
// waited for the whole load. Here the per-thread slot is a plain pointer (nothing to register) and
// the clean-up is a thread key's destructor, which takes no loader lock.
//
// Unlike a `thread_local`, the main thread's object is not destroyed at exit (a key's clean-up runs
// only when a thread ends): it lives as long as the process.
template <class T>
class ThreadOwned {
public:
    static T& Get() {
        if (!_object) make();
        return *_object;
    }

private:
    static void make() {
        static const pthread_key_t key = [] {
            pthread_key_t made{};
            pthread_key_create(&made, &destroy);
            return made;
        }();
        _object = new T();
        pthread_setspecific(key, _object);
    }

    static void destroy(void* object) {
        // Cleared first: a clean-up that runs later on this thread and asks again gets a new object,
        // never the one being destroyed.
        _object = nullptr;
        delete static_cast<T*>(object);
    }

    static inline thread_local T* _object = nullptr;
};

}  // namespace engine
