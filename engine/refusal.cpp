/*
 * Words a Refusal as German UTF-8 text by switching on its reason: some reasons map to a fixed
 * message, others build a sentence from the fields that belong to them. Checked calls this once,
 * while constructing a refused result, and keeps the string.
 */
#include "engine/refusal.h"

#include "engine/decoder_limits.h"
#include "engine/decoding_trace.h"
#include "engine/engine_messages.h"
#include "engine/text_code.h"

namespace viterbi {

std::string RefusalMessage(const Refusal& refusal) {
  switch (refusal.reason) {
    case RefusalReason::kUnequalRows:
      return messages::kUnequalRows;
    case RefusalReason::kConstraintLength:
      return messages::kConstraintLength;
    case RefusalReason::kPuncturingShape:
      return messages::kPuncturingShape;
    case RefusalReason::kNonBinaryCharacter: {
      const NonBinaryCharacter& c = refusal.character;
      // The character is converted on its own because a raw Windows-1252 byte above 0x7F would
      // make the UTF-8 message invalid.
      return std::string("Bitte Matrix ") + c.matrix + " überprüfen: Zeile " +
             std::to_string(c.row) + " enthält an Stelle " + std::to_string(c.position) +
             " das Zeichen '" + Windows1252ToUtf8(std::string(1, c.character)) +
             "'; erlaubt sind nur 0 und 1.";
    }
    case RefusalReason::kInformationCharacters:
      return messages::kInformationCharacters;
    case RefusalReason::kPuncturingWithoutOne:
      return messages::kPuncturingWithoutOne;
    case RefusalReason::kDecoderTooLong:
      return DecoderTooLongMessage(refusal.constraint_length, refusal.steps);
    case RefusalReason::kTraceTooLarge:
      return TraceTooLargeMessage(refusal.constraint_length, refusal.steps);
    case RefusalReason::kTailBitingTooShort:
      // Here steps counts the frame's information bits: K = 7 with 4 bits reports at least 6
      // needed, 4 present. K must be set, since 0 - 1 would wrap.
      return "Ein Tail-Biting-Rahmen braucht mit K = " + std::to_string(refusal.constraint_length) +
             " mindestens " + std::to_string(refusal.constraint_length - 1) +
             " Informationsbits, er hat " + std::to_string(refusal.steps) + ".";
    case RefusalReason::kTracebackDepth:
      // Here steps is the rejected depth itself, not a trellis length.
      return "Die Traceback-Tiefe muss mit K = " + std::to_string(refusal.constraint_length) +
             " zwischen 1 und " + std::to_string(MaxDecoderSteps(refusal.constraint_length)) +
             " liegen, sie ist " + std::to_string(refusal.steps) + ".";
    case RefusalReason::kStreamTailBiting:
      return "Ein Datenstrom kann nicht mit Tail-Biting abgeschlossen werden.";
    case RefusalReason::kOther:
      // Leaves the switch for the caller's own text; without a default label, compilers can warn
      // about an unhandled reason.
      break;
  }
  return refusal.text;
}

}  // namespace viterbi
