// TSet<E>: a set of enumeration values, as the original's "set of TEnum".
// Elements are the enumeration's values 0..N-1 (at most 256, as in the original).
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

template <class E, std::size_t N = 256>
class TSet {
public:
  constexpr TSet() = default;
  TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }

  bool Contains(E e) const { return Valid(e) && FBits.test(Index(e)); }
  TSet& Include(E e) {
    if (Valid(e)) FBits.set(Index(e));
    return *this;
  }
  TSet& Exclude(E e) {
    if (Valid(e)) FBits.reset(Index(e));
    return *this;
  }
  bool Empty() const { return FBits.none(); }
  std::size_t Count() const { return FBits.count(); }
  void Clear() { FBits.reset(); }

  // Bit i of the mask is element i; elements past 63 are not represented.
  std::uint64_t ToInt() const {
    std::uint64_t r = 0;
    for (std::size_t i = 0; i < N && i < 64; ++i)
      if (FBits.test(i)) r |= std::uint64_t{1} << i;
    return r;
  }
  static TSet FromInt(std::uint64_t mask) {
    TSet s;
    for (std::size_t i = 0; i < N && i < 64; ++i)
      if (mask & (std::uint64_t{1} << i)) s.FBits.set(i);
    return s;
  }

  friend TSet operator+(TSet a, const TSet& b) { a.FBits |= b.FBits; return a; }
  friend TSet operator-(TSet a, const TSet& b) { a.FBits &= ~b.FBits; return a; }
  friend TSet operator*(TSet a, const TSet& b) { a.FBits &= b.FBits; return a; }
  TSet& operator+=(const TSet& b) { FBits |= b.FBits; return *this; }
  TSet& operator-=(const TSet& b) { FBits &= ~b.FBits; return *this; }
  TSet& operator*=(const TSet& b) { FBits &= b.FBits; return *this; }
  friend bool operator==(const TSet& a, const TSet& b) { return a.FBits == b.FBits; }
  // a <= b: a is a subset of b.
  friend bool operator<=(const TSet& a, const TSet& b) { return (a.FBits & ~b.FBits).none(); }
  friend bool operator>=(const TSet& a, const TSet& b) { return b <= a; }

private:
  static std::size_t Index(E e) { return static_cast<std::size_t>(e); }
  static bool Valid(E e) { return static_cast<std::size_t>(e) < N; }
  std::bitset<N> FBits;
};
