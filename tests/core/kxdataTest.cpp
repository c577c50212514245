#include "core/kxdata.h"

#include "foundation/Bundle.h"

#include "QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

TEST(kxdataTest, TextAndJsonDecoding)
{
    EXPECT_EQ(kxdata::toString(QString("玩家").toUtf8()), "玩家");
    EXPECT_TRUE(kxdata::toString(QByteArray("\xff\xfe", 2)).isNull()) << "invalid UTF-8";
    EXPECT_FALSE(kxdata::toString(QByteArray()).isNull()) << "no bytes are the empty text";

    EXPECT_EQ(kxdata::objectFromJSONData(R"({"a":[1,"x",null]})").toMap().value("a").toList().size(), 3);
    EXPECT_EQ(kxdata::objectFromJSONData("12").toInt(), 12) << "a bare number is allowed";
    EXPECT_EQ(kxdata::objectFromJSONData("\"x\"").toString(), "x");
    EXPECT_EQ(kxdata::objectFromJSONData("null").metaType().id(), QMetaType::Nullptr);
    EXPECT_FALSE(kxdata::objectFromJSONData("1,2").isValid()) << "two values are no JSON";
    EXPECT_FALSE(kxdata::objectFromJSONData("{").isValid());
    EXPECT_FALSE(kxdata::objectFromJSONData("").isValid());
}

TEST(kxdataTest, DigestsAreRawBytes)
{
    EXPECT_EQ(kxdata::md5("abc").toHex(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(kxdata::sha1("abc").toHex(), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(kxdataTest, LenientBase64Decoding)
{
    const struct {
        std::string desc;
        QByteArray text;
        QByteArray want;
    } cases[] = {
        {"canonical", "aGVsbG8=", "hello"},
        {"a line break inside is skipped", "aGVs\nbG8=", "hello"},
        {"other junk is skipped", "aG*Vs bG8=", "hello"},
        {"two letters without padding give nothing", "aG", ""},
        {"two letters with padding give one byte", "aG==", "h"},
        {"three letters with padding give two bytes", "aGk=", "hi"},
        {"the first = ends decoding", "aGk=aGVsbG8=", "hi"},
        {"a lone letter before = gives one byte", "a=", QByteArray(1, char(26 << 2))},
        {"an incomplete group at the end is dropped", "aGVsbG8", "hel"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kxdata::base64Decoded(c.text), c.want) << c.desc;
    EXPECT_EQ(kxdata::base64Encoded(QByteArray("\xfb\xff", 2)), "+/8=");
}

TEST(kxdataTest, AesRoundTripsLongTextsWithTheKeyRule)
{
    const QByteArray longText = QString("攻略内容").repeated(200).toUtf8(); // 2400 bytes
    const std::optional<QByteArray> sealed = kxdata::AESEncryptWithKey(longText, "secret");
    ASSERT_TRUE(sealed) << "texts over 1.2 KB are ciphered whole";
    EXPECT_EQ(sealed->size(), (longText.size() / 16 + 1) * 16);
    EXPECT_EQ(kxdata::AESDecryptWithKey(*sealed, "secret"), longText);

    // A short key text is padded with zeros: the same as giving those bytes.
    const std::optional<QByteArray> shortKey = kxdata::encryptWithKey("abc", "12345", kxdata::AES);
    EXPECT_EQ(shortKey, kxdata::AESEncryptWithKey("abc", QString::fromLatin1(QByteArray("12345") + QByteArray(11, '\0'))));
    // Only the first 16 bytes of the key text count.
    EXPECT_EQ(kxdata::AESEncryptWithKey("abc", QString(32, u'k')), kxdata::AESEncryptWithKey("abc", QString(16, u'k')));
    EXPECT_FALSE(kxdata::AESEncryptWithKey("abc", QString(33, u'k'))) << "a key text over 32 bytes is refused";
    EXPECT_FALSE(kxdata::AESDecryptWithKey("not whole blocks", "secret"));
    EXPECT_FALSE(kxdata::AESDecryptWithKey(*sealed, "other")) << "wrong key: bad padding";
}

TEST(kxdataTest, DesGetsASixteenByteKeyWhichTheCipherRefuses)
{
    EXPECT_FALSE(kxdata::DESEncryptWithKey("abc", "12345678"));
    EXPECT_FALSE(kxdata::decryptWithKey("12345678", "12345678", kxdata::DES));
}

namespace {

// A throw-away key pair and a certificate of its public half, as the bundle would ship.
struct TestCertificate {
    EVP_PKEY *key = nullptr;
    QByteArray der;

    explicit TestCertificate(int bits)
    {
        key = EVP_RSA_gen(unsigned(bits));
        X509 *cert = X509_new();
        X509_set_version(cert, 2);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_sign(cert, key, EVP_sha256());
        unsigned char *out = nullptr;
        const int length = i2d_X509(cert, &out);
        der = QByteArray(reinterpret_cast<char *>(out), length);
        OPENSSL_free(out);
        X509_free(cert);
    }
    ~TestCertificate() { EVP_PKEY_free(key); }

    QByteArray decrypt(const QByteArray &sealed) const
    {
        EVP_PKEY_CTX *context = EVP_PKEY_CTX_new(key, nullptr);
        EVP_PKEY_decrypt_init(context);
        EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING);
        size_t length = 256;
        QByteArray out(256, '\0');
        EVP_PKEY_decrypt(context, reinterpret_cast<unsigned char *>(out.data()), &length,
                         reinterpret_cast<const unsigned char *>(sealed.constData()), size_t(sealed.size()));
        EVP_PKEY_CTX_free(context);
        out.resize(qsizetype(length));
        return out;
    }
};

class BundleFolder {
public:
    BundleFolder() : m_previous(fnd::Bundle::path()) { fnd::Bundle::setPath(m_dir.path()); }
    ~BundleFolder() { fnd::Bundle::setPath(m_previous); }
    void write(const QString &name, const QByteArray &content) const
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace

TEST(kxdataTest, RsaEncryptsUnderTheBundledCertificate)
{
    BundleFolder bundle;
    EXPECT_FALSE(kxdata::RSAEncryptWithPath("x")) << "no certificate in the bundle";

    const TestCertificate certificate(1024);
    bundle.write("public_key.der", certificate.der);
    const std::optional<QByteArray> sealed = kxdata::RSAEncryptWithPath("token-123");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size(), 128);
    EXPECT_EQ(certificate.decrypt(*sealed), "token-123");
    EXPECT_TRUE(kxdata::RSAEncryptWithPath(QByteArray(116, 'a'))) << "block size minus 12 fits";
    EXPECT_FALSE(kxdata::RSAEncryptWithPath(QByteArray(117, 'a'))) << "one more byte is too long";

    bundle.write("public_key.der", "not a certificate");
    EXPECT_FALSE(kxdata::RSAEncryptWithPath("x"));
}

TEST(kxdataTest, RsaRefusesKeysBeyondTheOutputBuffer)
{
    BundleFolder bundle;
    const TestCertificate certificate(2048);
    bundle.write("public_key.der", certificate.der);
    EXPECT_FALSE(kxdata::RSAEncryptWithPath("x"));
}

TEST(kxdataTest, TheShippedCertificateIsUsable)
{
    ASSERT_TRUE(QFile::exists(fnd::Bundle::resource("public_key.der"))) << fnd::Bundle::path().toStdString();
    const std::optional<QByteArray> sealed = kxdata::RSAEncryptWithPath("x");
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size(), 128);
}
