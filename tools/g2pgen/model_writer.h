#pragma once

#include "ngram.h"
#include "sivra/engine/g2p_model_format.h"

#include <string>
#include <vector>

namespace sivra::g2pgen {

// The model blob: probabilities and backoff weights quantised to 8 bits
// through two codebooks, the n-grams as a tree (see g2p_model_format.h).
std::string packModel(const NGramModel& model, const std::vector<engine::g2p::G2pToken>& tokens);

// C++ source defining the blob as read-only data of the program.
std::string modelSource(const std::string& blob);

} // namespace sivra::g2pgen
