#pragma once
// A stable bottom-up merge sort of a vector. Equal elements keep their order.
// Unlike std::stable_sort it stays defined when `less` is not a strict weak
// order (for instance texts compared as numbers): every index stays inside the
// vector and each element ends up exactly once in the result, only the order
// is then unspecified. `less(a, b)` is true (non-zero) when a belongs before b.

#include <cstddef>
#include <vector>

template <typename T, typename Less>
void stable_merge_sort(std::vector<T>& v, Less less)
{
	std::vector<T> tmp(v.size());
	for (size_t width = 1; width < v.size(); width *= 2) {
		for (size_t lo = 0; lo < v.size(); lo += 2 * width) {
			size_t mid = lo + width < v.size() ? lo + width : v.size();
			size_t hi = lo + 2 * width < v.size() ? lo + 2 * width : v.size();
			size_t i = lo;
			size_t j = mid;
			size_t k = lo;
			while (i < mid && j < hi) {
				// The right element goes first only when it belongs before the left one.
				if (less(v[j], v[i]))
					tmp[k++] = v[j++];
				else
					tmp[k++] = v[i++];
			}
			while (i < mid)
				tmp[k++] = v[i++];
			while (j < hi)
				tmp[k++] = v[j++];
		}
		v.swap(tmp);
	}
}
