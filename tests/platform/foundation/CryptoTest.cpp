#include "foundation/Crypto.h"
#include "support/TempSandbox.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace fnd::crypto;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

std::string str(const QString &s)
{
    return s.toStdString();
}

} // namespace

TEST(CryptoTest, DigestsMatchPublishedVectors)
{
    struct Case {
        const char *desc;
        QByteArray input;
        const char *md5;
    };
    // RFC 1321, appendix A.5.
    const Case cases[] = {
        {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"alphabet", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"alphanumerics", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"eighty digits", "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(md5(c.input), hex(c.md5)) << c.desc;
        EXPECT_EQ(str(md5Hex(QString::fromLatin1(c.input))), c.md5) << c.desc;
    }

    struct ShaCase {
        const char *desc;
        QByteArray input;
        const char *sha1;
    };
    // FIPS 180 examples.
    const ShaCase shaCases[] = {
        {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    };
    for (const ShaCase &c : shaCases)
        EXPECT_EQ(sha1(c.input), hex(c.sha1)) << c.desc;
}

TEST(CryptoTest, TextDigestIsOfTheUtf8Bytes)
{
    // Computed independently from the UTF-8 bytes of the text.
    EXPECT_EQ(str(md5Hex(QString::fromUtf8("英雄联盟"))), "54838a6bbae2a14b0fb0c7905f6a070a");
}

TEST(CryptoTest, FileDigestStreamsAcrossBlockBoundaries)
{
    testsupport::TempSandbox sandbox;
    struct Case {
        const char *desc;
        int size;
    };
    const Case cases[] = {{"empty file", 0}, {"exactly one block", 8192}, {"two blocks and a tail", 8192 * 2 + 17}};
    for (const Case &c : cases) {
        QByteArray content(c.size, Qt::Uninitialized);
        for (int i = 0; i < c.size; ++i)
            content[i] = char((i * 31 + 7) & 0xFF);
        const QString path = sandbox.writeFile(QString("digest-%1.bin").arg(c.size), content);
        const auto digest = md5File(path);
        ASSERT_TRUE(digest.has_value()) << c.desc;
        EXPECT_EQ(*digest, md5(content)) << c.desc;
    }

    fnd::Error error;
    EXPECT_FALSE(md5File(sandbox.root() + "/missing.bin", &error).has_value());
    EXPECT_EQ(error.domain(), ErrorDomain);
    EXPECT_FALSE(md5File(sandbox.root()).has_value()) << "a folder is not a readable file";
}

TEST(CryptoTest, HexRoundTripsAndRefusesMalformedText)
{
    EXPECT_EQ(toHex(hex("00ff10ab")), "00ff10ab");
    EXPECT_EQ(toHex(hex("00ff10ab"), HexCase::Upper), "00FF10AB");

    struct Case {
        const char *desc;
        const char *text;
        std::optional<QByteArray> bytes;
    };
    const Case cases[] = {
        {"mixed case", "0aFf", hex("0aff")},
        {"empty", "", QByteArray()},
        {"odd length", "abc", std::nullopt},
        {"not hex", "zz", std::nullopt},
        {"prefix", "0x12", std::nullopt},
        {"blank inside", "0a ff", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fromHex(QString::fromLatin1(c.text)), c.bytes) << c.desc;
}

TEST(CryptoTest, Base64IsStrict)
{
    struct Case {
        const char *desc;
        QByteArray plain;
        QByteArray encoded;
    };
    // RFC 4648, section 10.
    const Case vectors[] = {
        {"empty", "", ""},           {"one byte", "f", "Zg=="},      {"two bytes", "fo", "Zm8="},
        {"three bytes", "foo", "Zm9v"}, {"four bytes", "foob", "Zm9vYg=="},
        {"five bytes", "fooba", "Zm9vYmE="}, {"six bytes", "foobar", "Zm9vYmFy"},
        {"high bytes", hex("fbff"), "+/8="},
    };
    for (const Case &c : vectors) {
        EXPECT_EQ(base64Encode(c.plain), c.encoded) << c.desc;
        EXPECT_EQ(base64Decode(c.encoded), c.plain) << c.desc;
    }

    struct Bad {
        const char *desc;
        QByteArray text;
    };
    const Bad invalid[] = {
        {"missing padding", "Zg"},
        {"short padding", "Zg="},
        {"line break", "Zm9v\nYmFy"},
        {"blank", "Zm9v YmF"},
        {"non-zero trailing bits", "Zh=="},
        {"padding only", "===="},
        {"padding in the middle", "Zg==Zg=="},
        {"url alphabet", "Zm9-"},
        {"foreign character", "Zm8*"},
    };
    for (const Bad &c : invalid)
        EXPECT_FALSE(base64Decode(c.text).has_value()) << c.desc;
}

TEST(CryptoTest, CiphersMatchPublishedVectors)
{
    struct Case {
        const char *desc;
        Cipher cipher;
        Mode mode;
        const char *key;
        const char *iv;
        const char *plain;
        const char *encrypted; // without the padding block
    };
    const char *nistPlain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    const char *nistIv = "000102030405060708090a0b0c0d0e0f";
    const char *aes128Key = "2b7e151628aed2a6abf7158809cf4f3c";
    const char *aes256Key = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
    const Case cases[] = {
        // FIPS-197 appendix C.
        {"FIPS-197 C.1 AES-128", Cipher::Aes128, Mode::Ecb, "000102030405060708090a0b0c0d0e0f", "",
         "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"FIPS-197 C.3 AES-256", Cipher::Aes256, Mode::Ecb,
         "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        // NIST SP 800-38A appendix F.
        {"SP 800-38A F.1.1 ECB-AES128", Cipher::Aes128, Mode::Ecb, aes128Key, "", nistPlain,
         "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
         "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4"},
        {"SP 800-38A F.2.1 CBC-AES128", Cipher::Aes128, Mode::Cbc, aes128Key, nistIv, nistPlain,
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {"SP 800-38A F.1.5 ECB-AES256", Cipher::Aes256, Mode::Ecb, aes256Key, "", nistPlain,
         "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
         "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7"},
        {"SP 800-38A F.2.5 CBC-AES256", Cipher::Aes256, Mode::Cbc, aes256Key, nistIv, nistPlain,
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
        // The textbook DES example and the CBC example of FIPS 81.
        {"DES ECB 133457799BBCDFF1", Cipher::Des, Mode::Ecb, "133457799bbcdff1", "", "0123456789abcdef",
         "85e813540f0ab405"},
        {"FIPS 81 DES CBC", Cipher::Des, Mode::Cbc, "0123456789abcdef", "1234567890abcdef",
         "4e6f77206973207468652074696d6520666f7220616c6c20",
         "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"},
    };
    for (const Case &c : cases) {
        const QByteArray plain = hex(c.plain);
        fnd::Error error;
        const auto encrypted = encrypt(c.cipher, c.mode, hex(c.key), plain, hex(c.iv), &error);
        ASSERT_TRUE(encrypted.has_value()) << c.desc << ": " << str(error.localizedDescription());
        // Whole-block input gains one full block of PKCS#7 padding.
        EXPECT_EQ(encrypted->size(), plain.size() + blockLength(c.cipher)) << c.desc;
        EXPECT_EQ(encrypted->left(plain.size()), hex(c.encrypted)) << c.desc;
        EXPECT_EQ(decrypt(c.cipher, c.mode, hex(c.key), *encrypted, hex(c.iv)), plain) << c.desc;
    }
}

TEST(CryptoTest, PaddingRoundTripsEveryLength)
{
    const QByteArray key = hex("000102030405060708090a0b0c0d0e0f");
    for (Cipher cipher : {Cipher::Aes128, Cipher::Des}) {
        const QByteArray k = key.left(keyLength(cipher));
        for (int n = 0; n <= 33; ++n) {
            const QByteArray plain = QString::fromUtf8("中文ab").toUtf8().repeated(8).left(n);
            const auto encrypted = encrypt(cipher, Mode::Cbc, k, plain);
            ASSERT_TRUE(encrypted.has_value()) << n;
            EXPECT_EQ(encrypted->size(), (n / blockLength(cipher) + 1) * blockLength(cipher)) << n;
            EXPECT_EQ(decrypt(cipher, Mode::Cbc, k, *encrypted), plain) << n;
        }
    }
}

TEST(CryptoTest, EmptyIvIsTheZeroBlock)
{
    const QByteArray key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    EXPECT_EQ(encrypt(Cipher::Aes128, Mode::Cbc, key, "payload"),
              encrypt(Cipher::Aes128, Mode::Cbc, key, "payload", QByteArray(16, '\0')));
}

TEST(CryptoTest, CipherMisuseIsReportedNotThrown)
{
    const QByteArray aesKey = hex("2b7e151628aed2a6abf7158809cf4f3c");
    // The first NIST block decrypts to plain text whose last byte (0x2a) is no valid padding.
    const QByteArray unpadded = hex("3ad77bb40d7a3660a89ecaf32466ef97");
    struct Case {
        const char *desc;
        bool encrypting;
        Cipher cipher;
        Mode mode;
        QByteArray key;
        QByteArray input;
        QByteArray iv;
    };
    const Case cases[] = {
        {"AES-128 with a 15-byte key", true, Cipher::Aes128, Mode::Cbc, aesKey.left(15), "x", {}},
        {"AES-256 with a 16-byte key", true, Cipher::Aes256, Mode::Ecb, aesKey, "x", {}},
        {"DES with a 16-byte key", true, Cipher::Des, Mode::Cbc, aesKey, "x", {}},
        {"CBC with a short IV", true, Cipher::Aes128, Mode::Cbc, aesKey, "x", QByteArray(8, '\0')},
        {"cipher text not whole blocks", false, Cipher::Aes128, Mode::Ecb, aesKey, unpadded.left(15), {}},
        {"empty cipher text", false, Cipher::Aes128, Mode::Ecb, aesKey, {}, {}},
        {"bad padding", false, Cipher::Aes128, Mode::Ecb, aesKey, unpadded, {}},
    };
    for (const Case &c : cases) {
        fnd::Error error;
        const auto result = c.encrypting ? encrypt(c.cipher, c.mode, c.key, c.input, c.iv, &error)
                                         : decrypt(c.cipher, c.mode, c.key, c.input, c.iv, &error);
        EXPECT_FALSE(result.has_value()) << c.desc;
        EXPECT_EQ(error.domain(), ErrorDomain) << c.desc;
        EXPECT_FALSE(error.localizedDescription().isEmpty()) << c.desc;
    }
}

TEST(CryptoTest, PercentEncodingKeepsOnlyTheGivenCharacters)
{
    struct Case {
        const char *desc;
        QString text;
        QByteArray unescaped;
        const char *encoded;
    };
    const Case cases[] = {
        {"blank and ampersand", "a b&c", "-_.~", "a%20b%26c"},
        {"unreserved kept", "A-z_0.9~", "-_.~", "A-z_0.9~"},
        {"brackets escaped by default", "params[id]", "-_.~", "params%5Bid%5D"},
        {"brackets kept when asked", "params[id]", "-_.~[]", "params[id]"},
        {"nothing extra kept", "a.b", "", "a%2Eb"},
        {"Chinese byte by byte", QString::fromUtf8("中"), "-_.~", "%E4%B8%AD"},
        {"percent and plus", "100%+", "-_.~", "100%25%2B"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(str(percentEncode(c.text, c.unescaped)), c.encoded) << c.desc;
        EXPECT_EQ(percentDecode(QString::fromLatin1(c.encoded)), c.text) << c.desc;
    }

    struct Bad {
        const char *desc;
        const char *text;
    };
    const Bad invalid[] = {
        {"truncated escape", "abc%2"},
        {"escape at the end", "abc%"},
        {"not hex", "%zz"},
        {"not UTF-8", "%FF%FE"},
    };
    for (const Bad &c : invalid)
        EXPECT_FALSE(percentDecode(QString::fromLatin1(c.text)).has_value()) << c.desc;
    EXPECT_EQ(percentDecode("a+b"), QString("a+b"));
}

TEST(CryptoTest, Ed25519MatchesPublishedVectors)
{
    // RFC 8032, section 7.1, tests 1 and 2.
    const struct {
        const char *privateKey, *publicKey, *message, *signature;
    } vectors[] = {
        {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
         "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
        {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
         "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
    };
    for (const auto &v : vectors) {
        const QByteArray privateKey = *fnd::crypto::fromHex(QString::fromLatin1(v.privateKey));
        const QByteArray publicKey = *fnd::crypto::fromHex(QString::fromLatin1(v.publicKey));
        const QByteArray message = *fnd::crypto::fromHex(QString::fromLatin1(v.message));
        const QByteArray signature = *fnd::crypto::fromHex(QString::fromLatin1(v.signature));
        EXPECT_EQ(fnd::crypto::ed25519PublicKey(privateKey), publicKey) << v.publicKey;
        EXPECT_EQ(fnd::crypto::signEd25519(privateKey, message), signature) << v.signature;
        EXPECT_TRUE(fnd::crypto::verifyEd25519(publicKey, message, signature)) << v.signature;
    }
}

TEST(CryptoTest, Ed25519RefusesAnythingButTheSignedBytesUnderTheirKey)
{
    const fnd::crypto::Ed25519KeyPair pair = fnd::crypto::generateEd25519KeyPair();
    ASSERT_EQ(pair.privateKey.size(), 32);
    ASSERT_EQ(pair.publicKey.size(), 32);
    const QByteArray message = "PK\x03\x04 a package's bytes";
    const QByteArray signature = *fnd::crypto::signEd25519(pair.privateKey, message);
    const fnd::crypto::Ed25519KeyPair other = fnd::crypto::generateEd25519KeyPair();
    auto flipped = [](QByteArray bytes, int at) {
        bytes[at] = char(bytes[at] ^ 0x01);
        return bytes;
    };
    const struct {
        const char *desc;
        QByteArray publicKey, message, signature;
        bool valid;
    } cases[] = {
        {"the signed bytes", pair.publicKey, message, signature, true},
        {"one bit of the message changed", pair.publicKey, flipped(message, 5), signature, false},
        {"a byte more", pair.publicKey, message + "!", signature, false},
        {"one bit of the signature changed", pair.publicKey, message, flipped(signature, 40), false},
        {"another key", other.publicKey, message, signature, false},
        {"a signature cut short", pair.publicKey, message, signature.left(63), false},
        {"a signature too long", pair.publicKey, message, signature + '\0', false},
        {"no signature", pair.publicKey, message, QByteArray(), false},
        {"a key cut short", pair.publicKey.left(31), message, signature, false},
        {"no key", QByteArray(), message, signature, false},
        {"an all-zero signature", pair.publicKey, message, QByteArray(64, '\0'), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fnd::crypto::verifyEd25519(c.publicKey, c.message, c.signature), c.valid) << c.desc;

    EXPECT_FALSE(fnd::crypto::signEd25519(pair.privateKey.left(31), message)) << "a private key of the wrong size";
    EXPECT_FALSE(fnd::crypto::ed25519PublicKey(QByteArray(33, 'k')));
    EXPECT_NE(other.privateKey, pair.privateKey) << "each pair is fresh";
}
