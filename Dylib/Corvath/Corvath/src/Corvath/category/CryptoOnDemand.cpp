// libcrypto is opened on the first cipher call rather than with the program:
// loading and relocating it is a fair share of the window's start, and only
// the few ciphers of NSDataExtendToolCipher use it. These are those entry
// points, each forwarding to libcrypto's own. They stay inside this library
// (hidden), so a libcrypto loaded by anything else keeps its own names.
#include <openssl/evp.h>

#include <dlfcn.h>

namespace {

struct Crypto {
    void* lib = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
    template <typename Fn> Fn get(const char* name) const
    {
        return lib ? reinterpret_cast<Fn>(dlsym(lib, name)) : nullptr;
    }
#define RRZ_CRYPTO_ENTRY(name) decltype(&::name) name = get<decltype(&::name)>(#name)
    RRZ_CRYPTO_ENTRY(EVP_CIPHER_CTX_new);
    RRZ_CRYPTO_ENTRY(EVP_CIPHER_CTX_free);
    RRZ_CRYPTO_ENTRY(EVP_CIPHER_CTX_set_flags);
    RRZ_CRYPTO_ENTRY(EVP_CIPHER_CTX_set_padding);
    RRZ_CRYPTO_ENTRY(EVP_CipherInit_ex);
    RRZ_CRYPTO_ENTRY(EVP_CipherUpdate);
    RRZ_CRYPTO_ENTRY(EVP_CipherFinal_ex);
    RRZ_CRYPTO_ENTRY(EVP_aes_128_cbc);
    RRZ_CRYPTO_ENTRY(EVP_aes_256_cbc);
    RRZ_CRYPTO_ENTRY(EVP_aes_128_wrap);
    RRZ_CRYPTO_ENTRY(EVP_aes_192_wrap);
    RRZ_CRYPTO_ENTRY(EVP_aes_256_wrap);
#undef RRZ_CRYPTO_ENTRY
};

const Crypto& crypto()
{
    static const Crypto c;
    return c;
}

} // namespace

#define RRZ_HIDDEN __attribute__((visibility("hidden")))

extern "C" {

RRZ_HIDDEN EVP_CIPHER_CTX* EVP_CIPHER_CTX_new(void)
{
    return crypto().EVP_CIPHER_CTX_new ? crypto().EVP_CIPHER_CTX_new() : nullptr;
}

RRZ_HIDDEN void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* ctx)
{
    if (crypto().EVP_CIPHER_CTX_free)
        crypto().EVP_CIPHER_CTX_free(ctx);
}

RRZ_HIDDEN void EVP_CIPHER_CTX_set_flags(EVP_CIPHER_CTX* ctx, int flags)
{
    if (crypto().EVP_CIPHER_CTX_set_flags)
        crypto().EVP_CIPHER_CTX_set_flags(ctx, flags);
}

RRZ_HIDDEN int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX* ctx, int pad)
{
    return crypto().EVP_CIPHER_CTX_set_padding ? crypto().EVP_CIPHER_CTX_set_padding(ctx, pad) : 0;
}

RRZ_HIDDEN int EVP_CipherInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
    const unsigned char* iv, int enc)
{
    return crypto().EVP_CipherInit_ex ? crypto().EVP_CipherInit_ex(ctx, cipher, impl, key, iv, enc) : 0;
}

RRZ_HIDDEN int EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl)
{
    return crypto().EVP_CipherUpdate ? crypto().EVP_CipherUpdate(ctx, out, outl, in, inl) : 0;
}

RRZ_HIDDEN int EVP_CipherFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* outm, int* outl)
{
    return crypto().EVP_CipherFinal_ex ? crypto().EVP_CipherFinal_ex(ctx, outm, outl) : 0;
}

RRZ_HIDDEN const EVP_CIPHER* EVP_aes_128_cbc(void)
{
    return crypto().EVP_aes_128_cbc ? crypto().EVP_aes_128_cbc() : nullptr;
}
RRZ_HIDDEN const EVP_CIPHER* EVP_aes_256_cbc(void)
{
    return crypto().EVP_aes_256_cbc ? crypto().EVP_aes_256_cbc() : nullptr;
}
RRZ_HIDDEN const EVP_CIPHER* EVP_aes_128_wrap(void)
{
    return crypto().EVP_aes_128_wrap ? crypto().EVP_aes_128_wrap() : nullptr;
}
RRZ_HIDDEN const EVP_CIPHER* EVP_aes_192_wrap(void)
{
    return crypto().EVP_aes_192_wrap ? crypto().EVP_aes_192_wrap() : nullptr;
}
RRZ_HIDDEN const EVP_CIPHER* EVP_aes_256_wrap(void)
{
    return crypto().EVP_aes_256_wrap ? crypto().EVP_aes_256_wrap() : nullptr;
}

} // extern "C"
