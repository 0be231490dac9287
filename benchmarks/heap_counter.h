// Counts every heap allocation of the program: malloc, calloc, realloc, the aligned
// allocators and operator new, including those made inside the C and C++ libraries.
#pragma once

long HeapAllocationCount();
