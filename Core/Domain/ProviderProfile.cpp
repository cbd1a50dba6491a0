/*
 * Judges whether a profile is complete, orders its accepted insurers and hashes it by passing one
 * seed through every field, with helpers for the maps and optional images.
 */
#include "Domain/ProviderProfile.h"

namespace mivra {

namespace {

template <typename K>
size_t hashMap(const QMap<K, QString> &map, size_t seed)
{
    // The size goes in first to mark where each map ends. Without it, one entry in
    // insurerProviderCodes and none in insurerDoctorCodes would feed the same values as the
    // reverse.
    seed = qHashMulti(seed, map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        seed = qHashMulti(seed, it.key(), it.value());
    return seed;
}

size_t hashImage(const std::optional<QByteArray> &image, size_t seed)
{
    // The flag separates an absent image from an empty one, which equality also tells apart.
    return image ? qHashMulti(seed, true, *image) : qHashMulti(seed, false);
}

} // namespace

bool ProviderProfile::isComplete() const
{
    // QString::trimmed() removes exactly the white-space-and-newline set.
    return !doctorName.trimmed().isEmpty() && !healthProviderName.trimmed().isEmpty();
}

QList<Insurer> ProviderProfile::acceptedInsurersInCatalogueOrder() const
{
    return inCatalogueOrder(acceptedInsurers);
}

size_t qHash(const ProviderProfile &profile, size_t seed) noexcept
{
    const ProviderProfile &p = profile;
    seed = qHashMulti(seed, p.id, p.doctorName, p.specialty, p.identificationNumber, p.taxRegistryId,
                      p.medicalLicenseNumber, p.healthProviderName, p.clinicPhone, p.fiscalReceiptNumber,
                      p.fiscalReceiptSequence);
    seed = hashImage(p.signatureImageData, seed);
    seed = hashImage(p.stampImageData, seed);
    seed = hashMap(p.insurerProviderCodes, seed);
    seed = hashMap(p.insurerDoctorCodes, seed);
    // The range hash depends on order, as list equality does.
    seed = qHashMulti(seed, p.acceptedInsurers.size());
    seed = qHashRange(p.acceptedInsurers.cbegin(), p.acceptedInsurers.cend(), seed);
    seed = hashMap(p.visitTypePrices, seed);
    return qHash(p.updatedAt, seed);
}

} // namespace mivra
