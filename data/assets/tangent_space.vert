// Passes the texture position and the light and eye directions in tangent space
// (tangent = +u, cross(tangent, normal) = +v, normal) to the fragment programs.
#version 120

attribute vec4 vertex;
attribute vec3 normal;
attribute vec3 tangent;
attribute vec2 uv0;

uniform mat4 worldViewProj;
uniform vec4 lightPosition;  // object space; w = 0 for a directional light
uniform vec4 eyePosition;    // object space
uniform vec4 uvScale;

varying vec2 texCoord;
varying vec3 lightTangent;
varying vec3 eyeTangent;

void main()
{
    gl_Position = worldViewProj * vertex;
    texCoord = uv0 * uvScale.xy;
    vec3 n = normalize(normal);
    vec3 t = normalize(tangent - n * dot(n, tangent));
    vec3 b = cross(t, n);
    vec3 toLight = lightPosition.xyz - vertex.xyz * lightPosition.w;
    vec3 toEye = eyePosition.xyz - vertex.xyz;
    lightTangent = vec3(dot(t, toLight), dot(b, toLight), dot(n, toLight));
    eyeTangent = vec3(dot(t, toEye), dot(b, toEye), dot(n, toEye));
}
