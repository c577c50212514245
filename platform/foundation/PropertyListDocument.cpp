#include "foundation/PropertyListDocument.h"

#include "foundation/AtomicFile.h"
#include "foundation/PropertyListCheck.h"

#include <plist/plist.h>

#include <limits>

namespace fnd {
namespace {

enum DocumentCode { DocumentMalformed = 1, DocumentUnsupported = 2, DocumentIo = 3 };

void setDocumentError(Error *error, int code, const QString &text)
{
    if (error)
        *error = Error(PropertyList::ErrorDomain, code, text);
}

} // namespace

void PropertyListDocument::Free::operator()(void *node) const { plist_free(node); }

std::optional<PropertyListDocument> PropertyListDocument::fromData(const QByteArray &data, Error *error,
                                                                   PropertyList::Format *format)
{
    const auto detected = PropertyList::detectFormat(data);
    if (!detected) {
        setDocumentError(error, DocumentMalformed, "not a property list (neither XML nor binary) at root");
        return std::nullopt;
    }
    if (format)
        *format = *detected;
    if (quint64(data.size()) > std::numeric_limits<uint32_t>::max()) {
        setDocumentError(error, DocumentMalformed, "property list too large at root");
        return std::nullopt;
    }
    const bool xml = *detected == PropertyList::Format::Xml;
    const QString problem = xml ? PropertyListCheck::xml(data) : PropertyListCheck::binary(data);
    if (!problem.isEmpty()) {
        setDocumentError(error, DocumentMalformed, problem);
        return std::nullopt;
    }
    plist_t raw = nullptr;
    if (xml)
        plist_from_xml(data.constData(), uint32_t(data.size()), &raw);
    else
        plist_from_bin(data.constData(), uint32_t(data.size()), &raw);
    if (!raw) {
        setDocumentError(error, DocumentMalformed, "property list could not be parsed at root");
        return std::nullopt;
    }
    PropertyListDocument document(raw);
    // Readers of the nodes follow the tree's rules: a list the tree cannot
    // hold reads as nothing for them too, with the place the tree names.
    if (!document.root().holdsOnlyTreeTypes()) {
        QString unsupported;
        document.root().toVariant(&unsupported);
        setDocumentError(error, DocumentUnsupported, unsupported);
        return std::nullopt;
    }
    return document;
}

std::optional<PropertyListDocument> PropertyListDocument::readFile(const QString &path, Error *error,
                                                                   PropertyList::Format *format)
{
    Error readError;
    const auto bytes = AtomicFile::readFile(path, &readError);
    if (!bytes) {
        setDocumentError(error, DocumentIo, readError.localizedDescription());
        return std::nullopt;
    }
    Error parseError;
    auto document = fromData(*bytes, &parseError, format);
    if (!document && error)
        *error = Error(PropertyList::ErrorDomain, parseError.code(),
                       QString("%1: %2").arg(path, parseError.localizedDescription()));
    return document;
}

} // namespace fnd
