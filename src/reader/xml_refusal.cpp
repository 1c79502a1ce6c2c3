/*
 * Turns a recorded refusal into one line of text: refusal_text picks a phrase for each reason, and
 * with_position appends the line and column only for the parse reasons, which can know where the
 * refusal happened.
 */
#include "reader/xml_refusal.h"

#include "platform/file_system.h"
#include "reader/xml_document.h"

namespace tarnwick {

namespace {

std::string with_position(std::string text, const XmlRefusal& refusal) {
    if (refusal.line == 0) return text;
    text += " at line ";
    text += std::to_string(refusal.line);
    if (refusal.column != 0) {
        text += ", column ";
        text += std::to_string(refusal.column);
    }
    return text;
}

}  // namespace

std::string refusal_text(const XmlRefusal& refusal) {
    switch (refusal.reason) {
        // None falls through to the closing "not refused" text.
        case XmlRefusalReason::None: break;
        case XmlRefusalReason::NotWellFormed:
            return with_position("not well-formed (" + std::string(refusal.parser_message) + ")", refusal);
        case XmlRefusalReason::DocumentType: return with_position("a document type declaration", refusal);
        case XmlRefusalReason::TooDeep:
            return with_position("elements nested deeper than " + std::to_string(kMaxElementDepth) + " levels",
                                 refusal);
        case XmlRefusalReason::NotUtf8: return "not valid UTF-8";
        case XmlRefusalReason::TooLarge: return "larger than " + std::to_string(kMaxXmlTextBytes) + " bytes";
        case XmlRefusalReason::Unreadable:
            // An os_error of 0 means the system gave no code, so no error text follows.
            return refusal.os_error == 0 ? "cannot be read" : "cannot be read: " + io_error_text(refusal.os_error);
        case XmlRefusalReason::NotARegularFile: return "not a regular file";
        case XmlRefusalReason::StorageFull: return "more than the reader's storage holds";
    }
    return "not refused";
}

}  // namespace tarnwick
