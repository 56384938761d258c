#pragma once

#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/data/DataJson.h"

// Vectors in data assets are arrays of numbers: a colour [r, g, b, a], a size [w, h]. An array of the
// wrong length or of something else than numbers is a DataError ("Color: must hold 4 numbers").
namespace nlohmann {

template <glm::length_t N, glm::qualifier Q>
struct adl_serializer<glm::vec<N, float, Q>> {
    template <class BasicJson>
    static void from_json(const BasicJson& j, glm::vec<N, float, Q>& v) {
        if (!j.is_array() || j.size() != size_t(N))
            throw wr::data::DataError("", "must hold " + std::to_string(N) + " numbers");
        for (glm::length_t i = 0; i < N; ++i) {
            if (!j[size_t(i)].is_number())
                throw wr::data::DataError("", "must hold " + std::to_string(N) + " numbers");
            v[i] = j[size_t(i)].template get<float>();
        }
    }
    template <class BasicJson>
    static void to_json(BasicJson& j, const glm::vec<N, float, Q>& v) {
        j = BasicJson::array();
        for (glm::length_t i = 0; i < N; ++i)
            j.push_back(v[i]);
    }
};

} // namespace nlohmann
