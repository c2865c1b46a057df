#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <string_view>
#include <utility>

#include <nlohmann/ordered_map.hpp>

#include "common/keyed_hash.h"
#include "common/position_index.h"

namespace velmora {

// The object type of our JSON: members in insertion order, as the settings
// file keeps them, and found by key in constant time on average. The state
// keeps one member per scanned file, and a lookup per file over a linear
// object would make marking or reading thousands of files quadratic.
//
// It replaces every member function of the base that finds, adds or removes
// members, so that the index beside the list stays in step; removing one
// member rebuilds it, as removing from the list moves every later member.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct IndexedOrderedMap : nlohmann::ordered_map<Key, T, IgnoredLess, Allocator> {
    using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
    using typename Base::const_iterator;
    using typename Base::iterator;
    using typename Base::key_type;
    using typename Base::mapped_type;
    using typename Base::size_type;
    using typename Base::value_type;

    IndexedOrderedMap() = default;
    template <class It>
    IndexedOrderedMap(It first, It last, const Allocator& allocator = Allocator()) : Base(allocator) {
        insert(first, last);
    }
    IndexedOrderedMap(std::initializer_list<value_type> init, const Allocator& allocator = Allocator())
        : Base(allocator) {
        insert(init.begin(), init.end());
    }

    template <class K>
    iterator find(const K& key) {
        return this->begin() + static_cast<std::ptrdiff_t>(position_of(key));
    }
    template <class K>
    const_iterator find(const K& key) const {
        return this->cbegin() + static_cast<std::ptrdiff_t>(position_of(key));
    }
    template <class K>
    size_type count(const K& key) const {
        return position_of(key) < this->size() ? 1 : 0;
    }

    template <class K, class... Args>
    std::pair<iterator, bool> emplace(K&& key, Args&&... value) {
        const std::size_t position = position_of(key);
        if (position < this->size()) return {this->begin() + static_cast<std::ptrdiff_t>(position), false};
        this->emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                           std::forward_as_tuple(std::forward<Args>(value)...));
        index_last();
        return {std::prev(this->end()), true};
    }
    std::pair<iterator, bool> insert(value_type&& member) { return emplace(member.first, std::move(member.second)); }
    std::pair<iterator, bool> insert(const value_type& member) { return emplace(member.first, member.second); }
    template <class It>
    void insert(It first, It last) {
        for (; first != last; ++first) insert(*first);
    }

    template <class K>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key)).first->second;
    }
    template <class K>
    const T& operator[](const K& key) const {
        return at(key);
    }
    template <class K>
    T& at(const K& key) {
        const auto found = find(key);
        if (found == this->end()) throw std::out_of_range("key not found");
        return found->second;
    }
    template <class K>
    const T& at(const K& key) const {
        const auto found = find(key);
        if (found == this->end()) throw std::out_of_range("key not found");
        return found->second;
    }

    template <class K>
    size_type erase(const K& key) {
        const std::size_t position = position_of(key);
        if (position >= this->size()) return 0;
        erase(this->begin() + static_cast<std::ptrdiff_t>(position));
        return 1;
    }
    iterator erase(iterator position) { return erase(position, std::next(position)); }
    iterator erase(iterator first, iterator last) {
        const auto offset = first - this->begin();
        Base::erase(first, last);
        rebuild_index();
        return this->begin() + offset;
    }

    void clear() noexcept {
        Base::clear();
        index_.clear();
    }

private:
    static std::size_t hash_of(std::string_view key) { return KeyedTextHash{}(key); }

    // The member's position, or size() when there is none.
    template <class K>
    std::size_t position_of(const K& key) const {
        if (!index_.built()) {
            for (std::size_t i = 0; i < this->size(); ++i)
                if (this->data()[i].first == key) return i;
            return this->size();
        }
        const auto position =
            index_.find(hash_of(key), [&](std::uint32_t candidate) { return this->data()[candidate].first == key; });
        return position ? *position : this->size();
    }

    void index_last() {
        if (index_.built()) index_.insert(hash_of(this->back().first), static_cast<std::uint32_t>(this->size() - 1));
        else if (this->size() >= PositionIndex::min_list_size) rebuild_index();
    }

    void rebuild_index() {
        index_.clear();
        if (this->size() < PositionIndex::min_list_size) return;
        for (std::size_t i = 0; i < this->size(); ++i)
            index_.insert(hash_of(this->data()[i].first), static_cast<std::uint32_t>(i));
    }

    PositionIndex index_;
};

}  // namespace velmora
