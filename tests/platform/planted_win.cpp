// A library as one could be planted in a review folder: loading it is all it takes.
extern "C" __declspec(dllexport) int zenirPlanted()
{
    return 1;
}
