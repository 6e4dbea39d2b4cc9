/*
 * Words a Refusal in German, choosing by its reason. Some reasons map to fixed texts, while the
 * others are built from the fields that belong to them: the offending character, or the constraint
 * length and step count.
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
      // The character is a single Windows-1252 byte; one above 127 would not be valid UTF-8 by
      // itself, so it is converted before joining the message.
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
    // Leaves the switch for the return below, where the check's own text is the message.
    case RefusalReason::kOther:
      break;
  }
  return refusal.text;
}

}  // namespace viterbi
