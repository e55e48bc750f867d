// Prints every coefficient table the library holds, each filter with the first samples of its
// impulse response through the library's own filter form, for check_responses.py.
//   <family> <name> <form> coefficients... | impulse response...
#include <cstdio>
#include <string>
#include <vector>

#include "ambr_library/dsp/RateFamily.h"

namespace {

using namespace ambr::dsp;

// The number of response values on each filter's line.
constexpr std::size_t kImpulseLength = 256;

// A one followed by zeros, so that what a filter makes of it is its impulse response.
std::vector<float> Impulse() {
  std::vector<float> x(kImpulseLength, 0.0f);
  x[0] = 1.0f;
  return x;
}

// Nine significant digits are enough to read a float back exactly, so the reader of the output
// works with the same coefficients and samples as the library.
void Print(char family, const std::string& name, const char* form,
           std::initializer_list<float> coefficients, const std::vector<float>& response) {
  std::printf("%c %s %s", family, name.c_str(), form);
  for (float c : coefficients) std::printf(" %.9g", c);
  std::printf(" |");
  for (float y : response) std::printf(" %.9g", y);
  std::printf("\n");
}

// The overloads of Dump choose the filter form by the coefficient type. Each starts from zero
// state and filters the impulse in place, y being both input and output. The coefficients are
// printed as stored, so minusA1 and minusA2 keep the sign they have in the table.
void Dump(char family, const std::string& name, const BiquadCoeffs& k) {
  std::vector<float> y = Impulse();
  float state[2] = {};
  Biquad(k, state, y.data(), y.data(), y.size());
  Print(family, name, "biquad", {k.b0, k.minusA1, k.b1, k.minusA2, k.b2}, y);
}

void Dump(char family, const std::string& name, const BandPassCoeffs& k) {
  std::vector<float> y = Impulse();
  float state[2] = {};
  BandPass(k, state, y.data(), y.data(), y.size());
  Print(family, name, "bandpass", {k.b0, k.minusA1, k.minusA2}, y);
}

void Dump(char family, const std::string& name, const FirstOrderCoeffs& k) {
  std::vector<float> y = Impulse();
  float state = 0.0f;
  FirstOrder(k, state, y.data(), y.size());
  Print(family, name, "first", {k.b0, k.minusA1, k.b1}, y);
}

void Dump(char family, const std::string& name, const AllPassCoeffs& k) {
  std::vector<float> y = Impulse();
  float state = 0.0f;
  AllPassForm(k, state, y.data(), y.size());
  Print(family, name, "allpass", {k.c, k.d}, y);
}

// A constant has no response, so its line ends at the bar, which keeps the layout the same for the
// reader.
void DumpConstant(char family, const char* name, float value) {
  std::printf("%c %s constant %.9g |\n", family, name, value);
}

void Dump(const RateFamily& f) {
  const char n = f.name;
  Dump(n, "crispel", f.crispel);
  Dump(n, "vantor", f.vantor);
  Dump(n, "sectionA", f.sectionA);
  Dump(n, "sectionB", f.sectionB);
  Dump(n, "sectionC", f.sectionC);
  for (int i = 0; i < 3; ++i) Dump(n, "spatialiser" + std::to_string(i + 1), f.spatialiser[i]);
  Dump(n, "surroundSpeaker", f.surroundSpeaker);
  Dump(n, "surroundHeadphone", f.surroundHeadphone);
  Dump(n, "surroundAllPass", f.surroundAllPass);
  // The names carry the set's index, from crossover0Sub to crossover3Satellite, while the
  // spatialiser sections above count from 1.
  for (int set = 0; set < kFilterSets; ++set) {
    Dump(n, "crossover" + std::to_string(set) + "Sub", f.crossover[set].subLowPass);
    Dump(n, "crossover" + std::to_string(set) + "Satellite", f.crossover[set].satelliteHighPass);
  }
  for (int size = 0; size < kLowvaneSizes; ++size) {
    const LowvaneRow& row = f.lowvane[size];
    const std::string prefix = "lowvane" + std::to_string(size);
    // A row holds c once, and it serves as both b0 and b1, just as LowvaneRunOf::Load fills its
    // low-pass; the pole is row.p.
    Dump(n, prefix + "LowPass", FirstOrderCoeffs{row.c, row.p, row.c});
    Dump(n, prefix + "BandPass1", row.bandPass1);
    Dump(n, prefix + "BandPass2", row.bandPass2);
  }
  DumpConstant(n, "lowvaneAttack", f.lowvaneAttack);
  DumpConstant(n, "lowvaneRelease", f.lowvaneRelease);
  DumpConstant(n, "limiterRelease", f.limiterRelease);
}

}  // namespace

int main() {
  for (const RateFamily* family : {&kFamilyA, &kFamilyB, &kFamilyC}) Dump(*family);
  for (int i = 0; i < 3; ++i) {
    // The mono synthesis tables belong to no rate family, as MonoSynthesisWork::Bind taking none
    // shows, so they are printed once, with a dash in place of the family's letter.
    Dump('-', "monoLeft" + std::to_string(i + 1), kMonoSynthesisLeft[i]);
    Dump('-', "monoRight" + std::to_string(i + 1), kMonoSynthesisRight[i]);
  }
  return 0;
}
