#!/usr/bin/env python3
"""A byte-by-byte Rijndael written from the algorithm's definition, for any block
and key length of 128, 192 or 256 bits. It is slow on purpose: every S-box entry
comes from the multiplicative inverse in GF(2^8) and the affine map, MixColumns
multiplies in the field. It exists to derive the known answers that the game's
table-driven 256-bit-block cipher is tested against.

    tools/rijndael_reference.py            checks itself against the 128-bit-block
                                           examples of the standard and prints the
                                           256-bit block/key known answers
"""

import sys


def gmul(a, b):
    """Product in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1."""
    p = 0
    for _ in range(8):
        if b & 1:
            p ^= a
        hi = a & 0x80
        a = (a << 1) & 0xFF
        if hi:
            a ^= 0x1B
        b >>= 1
    return p


def ginv(a):
    if a == 0:
        return 0
    for b in range(1, 256):
        if gmul(a, b) == 1:
            return b
    raise AssertionError


def affine(b):
    out = 0
    for i in range(8):
        bit = ((b >> i) ^ (b >> ((i + 4) % 8)) ^ (b >> ((i + 5) % 8)) ^
               (b >> ((i + 6) % 8)) ^ (b >> ((i + 7) % 8)) ^ (0x63 >> i)) & 1
        out |= bit << i
    return out


SBOX = [affine(ginv(x)) for x in range(256)]
INV_SBOX = [0] * 256
for _x, _s in enumerate(SBOX):
    INV_SBOX[_s] = _x

# ShiftRows offsets of rows 1, 2, 3 by block length in 32-bit columns.
SHIFTS = {4: (1, 2, 3), 6: (1, 2, 3), 8: (1, 3, 4)}


def key_expansion(key, nb):
    nk = len(key) // 4
    nr = max(nb, nk) + 6
    w = [list(key[4 * i:4 * i + 4]) for i in range(nk)]
    rcon = 1
    for i in range(nk, nb * (nr + 1)):
        t = list(w[i - 1])
        if i % nk == 0:
            t = t[1:] + t[:1]
            t = [SBOX[b] for b in t]
            t[0] ^= rcon
            rcon = gmul(rcon, 2)
        elif nk > 6 and i % nk == 4:
            t = [SBOX[b] for b in t]
        w.append([a ^ b for a, b in zip(w[i - nk], t)])
    return [w[r * nb:(r + 1) * nb] for r in range(nr + 1)], nr


def to_state(block, nb):
    # state[row][col], filled column by column
    return [[block[c * 4 + r] for c in range(nb)] for r in range(4)]


def from_state(s, nb):
    return bytes(s[r][c] for c in range(nb) for r in range(4))


def add_round_key(s, rk, nb):
    for c in range(nb):
        for r in range(4):
            s[r][c] ^= rk[c][r]


def shift_rows(s, nb, inverse=False):
    for r, k in zip((1, 2, 3), SHIFTS[nb]):
        if inverse:
            k = nb - k
        s[r] = s[r][k:] + s[r][:k]


def mix_columns(s, nb, inverse=False):
    m = (14, 11, 13, 9) if inverse else (2, 3, 1, 1)
    for c in range(nb):
        col = [s[r][c] for r in range(4)]
        for r in range(4):
            s[r][c] = (gmul(col[r], m[0]) ^ gmul(col[(r + 1) % 4], m[1]) ^
                       gmul(col[(r + 2) % 4], m[2]) ^ gmul(col[(r + 3) % 4], m[3]))


def encrypt_block(key, block):
    nb = len(block) // 4
    rks, nr = key_expansion(key, nb)
    s = to_state(block, nb)
    add_round_key(s, rks[0], nb)
    for rnd in range(1, nr + 1):
        for r in range(4):
            s[r] = [SBOX[b] for b in s[r]]
        shift_rows(s, nb)
        if rnd != nr:
            mix_columns(s, nb)
        add_round_key(s, rks[rnd], nb)
    return from_state(s, nb)


def decrypt_block(key, block):
    nb = len(block) // 4
    rks, nr = key_expansion(key, nb)
    s = to_state(block, nb)
    add_round_key(s, rks[nr], nb)
    for rnd in range(nr - 1, -1, -1):
        shift_rows(s, nb, inverse=True)
        for r in range(4):
            s[r] = [INV_SBOX[b] for b in s[r]]
        add_round_key(s, rks[rnd], nb)
        if rnd != 0:
            mix_columns(s, nb, inverse=True)
    return from_state(s, nb)


def cbc_encrypt(key, iv, data):
    out, prev = b"", iv
    for i in range(0, len(data), len(iv)):
        prev = encrypt_block(key, bytes(a ^ b for a, b in zip(data[i:i + len(iv)], prev)))
        out += prev
    return out


def self_check():
    # The worked examples of the 128-bit-block standard (block and key lengths it shares
    # with this definition), so the field arithmetic, the key schedule and the rounds are right.
    pt = bytes.fromhex("00112233445566778899aabbccddeeff")
    cases = [
        ("000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"),
        ("000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"),
        ("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"),
    ]
    for key, ct in cases:
        k = bytes.fromhex(key)
        assert encrypt_block(k, pt).hex() == ct, key
        assert decrypt_block(k, bytes.fromhex(ct)) == pt, key
    assert SBOX[0x00] == 0x63 and SBOX[0x53] == 0xED


def main():
    self_check()
    zero = bytes(32)
    inc = bytes(range(32))
    print("key 00*32, plain 00*32 ->", encrypt_block(zero, zero).hex())
    print("key 00..1f, plain 00..1f ->", encrypt_block(inc, inc).hex())
    print("key 00..1f, plain 00*32 ->", encrypt_block(inc, zero).hex())
    plain = bytes(range(0x20, 0x60))
    iv = bytes(range(0xE0, 0x100))
    print("cbc key 00..1f, iv e0..ff, plain 20..5f ->", cbc_encrypt(inc, iv, plain).hex())
    return 0


if __name__ == "__main__":
    sys.exit(main())
