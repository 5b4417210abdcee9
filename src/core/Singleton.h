// Base of the engine's lazily created singletons.
//
// The first call of T::Instance() creates the object; singletons are deleted explicitly
// (the System by the entry point, the rest by NOXDeleteSingletons), which resets the
// pointer so a later call would create a fresh one. Exists() asks without creating.
#pragma once

namespace nox
{
template <class T> class Singleton
{
public:
    virtual ~Singleton() {}

    static T* Instance()
    {
        if (!sInstance)
            sInstance = new T();
        return sInstance;
    }

    static bool Exists() { return sInstance != nullptr; }

    // Deletes the instance through its virtual destructor and forgets it.
    static void DeleteInstance()
    {
        T* instance = sInstance;
        sInstance = nullptr;
        delete instance;
    }

private:
    static T* sInstance;
};

template <class T> T* Singleton<T>::sInstance = nullptr;

// Deletes the remaining singletons in their shutdown order (the System is deleted by the
// entry point afterwards).
void NOXDeleteSingletons();
} // namespace nox
