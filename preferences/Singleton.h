#pragma once
// Base of a class with one process-wide instance: the instance registers itself when constructed
// and is forgotten when destroyed.

template <class T>
class Singleton {
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T* Instance() { return sInstance; }

protected:
    Singleton() = default;
    virtual ~Singleton()
    {
        if (sInstance == this)
            sInstance = nullptr;
    }

    // Called first thing in the derived constructor, once the object is of type T.
    static void RegisterInstance(T* instance) { sInstance = instance; }

private:
    static inline T* sInstance = nullptr;
};
