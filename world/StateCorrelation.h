#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The pair correlation of a two-valued field on part of the torus, by fast
// Fourier transforms (FFTW), and the lengths read from it.
//
// The field is phi = +1 or -1 on the sites of a mask and 0 elsewhere. For
// every displacement r, Num(r) = sum m(s)m(s+r)phi(s)phi(s+r) and
// Den(r) = sum m(s)m(s+r) (circular sums); distances are binned by
// b = floor(|r'| + 0.5) over the minimal-image displacement r', for
// b = 0 .. floor(min(W, H) / 2), and g_b = (C_b - mu^2) / (1 - mu^2) with
// C_b = sum Num / sum Den over the bin and mu the mean of phi over the mask.
class StateCorrelation {
public:
    struct Figures {
        // Mean of phi over the mask; empty when the mask is empty.
        std::optional<double> mu;
        // g_b by bin; empty where no pair of mask sites falls in the bin, or
        // everywhere when mu^2 = 1.
        std::vector<std::optional<double>> g;
        // First crossing of 1/e and of 0 after b = 0, linear between the
        // bins on either side; empty if never reached.
        std::optional<double> xiE;
        std::optional<double> xi0;
        // 2 pi / k1, with k1 the mean |k| of the structure factor of
        // m (phi - mu) over 0 < |k| <= pi; empty when that factor is 0.
        std::optional<double> structureLength;
    };

    StateCorrelation() = default;
    ~StateCorrelation();
    StateCorrelation(const StateCorrelation&) = delete;
    StateCorrelation& operator=(const StateCorrelation&) = delete;

    // The figures of phi (row-major, width x height, values -1, 0, +1).
    // Keeps its transform plans and buffers for the next call of the same
    // size.
    Figures measure(const std::vector<std::int8_t>& phi, int width, int height);

    // The level crossing as Figures defines it, for a curve g (g[0] = 1).
    static std::optional<double> firstCrossing(const std::vector<std::optional<double>>& g, double level);

private:
    void prepare(int width, int height);
    void release();

    int planWidth = 0;
    int planHeight = 0;
    // By displacement (row-major): its distance bin, or -1 beyond the last.
    std::vector<std::int32_t> binOfDisplacement;
    // By entry of the half spectrum: |k| and how often the entry stands in
    // the full spectrum (0 outside 0 < |k| <= pi).
    std::vector<double> waveNumber;
    std::vector<std::uint8_t> spectrumWeight;
    // FFTW's plans and aligned buffers, kept as opaque pointers so that the
    // header does not carry the library's.
    void* forwardPlan = nullptr;
    void* backwardPlan = nullptr;
    double* fieldValues = nullptr;
    double* maskValues = nullptr;
    void* fieldSpectrum = nullptr;
    void* maskSpectrum = nullptr;
};
